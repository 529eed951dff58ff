#pragma once
// POST of a form body (sent as libcurl's default URL-encoded form type).
// Same thread contract as CCurlHttpBase.

#include <string>

#include "net/CCurlHttpBase.h"

class CCurlHttpPost : public CCurlHttpBase {
public:
    using CCurlHttpBase::CCurlHttpBase;

    void setPostFields(const std::string& body) { m_postFields = body; }
    bool curSetOptPost() override;

private:
    // libcurl reads the body in place during the transfer; it lives as long as
    // the object.
    std::string m_postFields;
};
