/*
 * Resolves resource names to bytes: in-memory entries first, matched without regard to case, then
 * each path from Candidates in order, taking the first that is a file and opens. Folders added
 * later are searched earlier.
 */
#include "ui/SResProvider.h"

#include <QFile>
#include <QFileInfo>

SResProvider& SResProvider::Instance() {
    static SResProvider provider;
    return provider;
}

void SResProvider::AddFolder(const QString& folder) { m_folders.prepend(folder); }

void SResProvider::AddMemory(const QString& name, const QByteArray& bytes) {
    for (auto& entry : m_memory) {
        // Re-adding a name that differs only in case replaces the bytes but keeps the first
        // spelling.
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = bytes;
            return;
        }
    }
    m_memory.append({name, bytes});
}

void SResProvider::Clear() {
    m_folders.clear();
    m_memory.clear();
}

QStringList SResProvider::Candidates(const QString& name) const {
    QStringList out;
    const int colon = name.indexOf(':');
    // "C:/..." style or absolute paths are files; so is anything without a type.
    if (colon <= 0 || name.startsWith('/') || name.startsWith(":/")) {
        out << name;
        return out;
    }
    const QString type = name.left(colon);
    const QString res = name.mid(colon + 1);
    // With one folder F, "IMG:logo.png" gives F/IMG/logo.png, F/img/logo.png, F/IMG/logo.png, then
    // the same three under ":/"; an upper-case type is tried twice.
    const QStringList types = {type, type.toLower(), type.toUpper()};
    for (const QString& folder : m_folders)
        for (const QString& t : types) out << folder + '/' + t + '/' + res;
    for (const QString& t : types) out << ":/" + t + '/' + res;
    return out;
}

QByteArray SResProvider::Load(const QString& name) const {
    if (name.isEmpty()) return {};
    for (const auto& entry : m_memory)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return entry.second;
    for (const QString& path : Candidates(name)) {
        QFile file(path);
        // A missing or unopenable candidate is skipped and the next one tried.
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) continue;
        return file.readAll();
    }
    return {};
}

bool SResProvider::Exists(const QString& name) const {
    for (const auto& entry : m_memory)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    // Exists checks only that a file is there, not that it opens, so it can be true where Load
    // returns empty.
    for (const QString& path : Candidates(name))
        if (QFileInfo(path).isFile()) return true;
    return false;
}
