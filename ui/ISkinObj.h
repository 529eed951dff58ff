#pragma once
// A skin: a named way of drawing a rectangle in one of several states
// (normal 0, hover 1, pushed 2, disabled 3). Created from <skin> elements of
// the UI definitions or of a layout; shared by every control that names it.
// Window thread only.

#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class SXmlNode;

class ISkinObj {
public:
    virtual ~ISkinObj() = default;

    // The class name used in XML ("imglist", "imgframe", "gif"...).
    virtual QString ClassName() const = 0;
    // True when this skin is of class name or derives from it.
    virtual bool IsClass(const QString& name) const;
    // Natural size of one state cell.
    virtual QSize GetSkinSize() const = 0;
    virtual int GetStates() const { return 1; }
    // Draws state (an index ≥ the state count draws state 0) into rect.
    virtual void Draw(QPainter& painter, const QRect& rect, int state, int alpha = 255) = 0;
    // Applies one attribute (name lower case); false when the value is rejected.
    virtual bool SetAttribute(const QString& name, const QString& value);

    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // Applies every attribute of the element.
    void InitFromXml(const SXmlNode& node);

protected:
    // The state cell to draw: state when below the state count, else 0.
    int StateIndex(int state) const { return state >= 0 && state < GetStates() ? state : 0; }

private:
    QString m_name;
};

using ISkinObjPtr = std::shared_ptr<ISkinObj>;
