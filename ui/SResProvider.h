#pragma once
// Finds raw resources by the name layouts use. "TYPE:NAME" is the compiled-in
// Qt resource ":/TYPE/NAME" (tried as written, then with the type in lower and
// upper case); anything else is a plain file path. Extra search folders can be
// added (a folder holding TYPE/NAME files). Window thread for changes; lookups
// are read-only and may run on any thread once set up.

#include <QByteArray>
#include <QString>
#include <QStringList>

class SResProvider {
public:
    static SResProvider& Instance();

    // Adds a folder searched before the compiled-in resources: "TYPE:NAME" is
    // looked up as folder/TYPE/NAME.
    void AddFolder(const QString& folder);
    // Registers an in-memory resource (mainly for tests and generated data).
    void AddMemory(const QString& name, const QByteArray& bytes);
    void Clear();

    // The bytes of the resource; empty when it does not exist.
    QByteArray Load(const QString& name) const;
    bool Exists(const QString& name) const;

private:
    QStringList Candidates(const QString& name) const;
    QStringList m_folders;
    QList<QPair<QString, QByteArray>> m_memory;
};
