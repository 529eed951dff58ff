#pragma once
// Collects string data under wide keys and writes it as one compact UTF-8 JSON
// text (returned wide): plain members, arrays of objects, arrays of strings,
// or a root array of objects. Members appear in key order. One thread at a
// time.
//
// Mixing members with root records is a usage error: jsoncpp refuses it and
// its exception (Json::LogicError) reaches the caller of toString().

#include <list>
#include <map>
#include <string>

class CJsonCppData {
public:
    using Record = std::map<std::wstring, std::wstring>;

    virtual ~CJsonCppData() = default;

    void setMember(const std::wstring& key, const std::wstring& value);
    void addObjectToArray(const std::wstring& key, const Record& record);
    void addStringToArray(const std::wstring& key, const std::wstring& value);
    void addRootObject(const Record& record);

    // "" when nothing was added.
    std::wstring toString() const;

private:
    std::map<std::wstring, std::wstring> m_members;
    std::map<std::wstring, std::list<Record>> m_objectArrays;
    std::map<std::wstring, std::list<std::wstring>> m_stringArrays;
    std::list<Record> m_rootObjects;
};
