/*
 * Buffers wide-string data in four ordered containers and builds the jsoncpp tree only in
 * toString, converting every key and value to UTF-8 there. The setters may be called in any order.
 * toString adds members first, then object arrays, then string arrays, and finally appends root
 * objects.
 */
#include "net/CJsonCppData.h"

#include <json/json.h>

#include "base/Text.h"

namespace {

// Each pair becomes a string member. Callers skip empty records, so this never produces {}.
Json::Value ObjectOf(const CJsonCppData::Record& record) {
    Json::Value object(Json::objectValue);
    for (const auto& [key, value] : record) object[Unicode2Utf8(key)] = Unicode2Utf8(value);
    return object;
}

}  // namespace

void CJsonCppData::setMember(const std::wstring& key, const std::wstring& value) {
    // A repeated key replaces the earlier value.
    m_members[key] = value;
}

void CJsonCppData::addObjectToArray(const std::wstring& key, const Record& record) {
    m_objectArrays[key].push_back(record);
}

void CJsonCppData::addStringToArray(const std::wstring& key, const std::wstring& value) {
    m_stringArrays[key].push_back(value);
}

void CJsonCppData::addRootObject(const Record& record) { m_rootObjects.push_back(record); }

std::wstring CJsonCppData::toString() const {
    if (m_members.empty() && m_objectArrays.empty() && m_stringArrays.empty() &&
        m_rootObjects.empty())
        return L"";
    Json::Value root;
    for (const auto& [key, value] : m_members) root[Unicode2Utf8(key)] = Unicode2Utf8(value);
    for (const auto& [key, records] : m_objectArrays) {
        Json::Value& array = root[Unicode2Utf8(key)];
        for (const Record& record : records)
            if (!record.empty()) array.append(ObjectOf(record));
        // A key whose records were all empty, or that had none, is still written as [] rather than
        // null.
        if (array.isNull()) array = Json::Value(Json::arrayValue);
    }
    for (const auto& [key, strings] : m_stringArrays) {
        Json::Value& array = root[Unicode2Utf8(key)];
        for (const std::wstring& text : strings) array.append(Unicode2Utf8(text));
        if (array.isNull()) array = Json::Value(Json::arrayValue);
    }
    for (const Record& record : m_rootObjects)
        if (!record.empty()) root.append(ObjectOf(record));

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Utf82Unicode(Json::writeString(builder, root));
}
