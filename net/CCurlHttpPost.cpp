#include "net/CCurlHttpPost.h"

bool CCurlHttpPost::curSetOptPost() {
    CURLcode code = curl_easy_setopt(handle(), CURLOPT_POST, 1L);
    if (code != CURLE_OK) return failWith(code);
    // The body is sent up to its first NUL, as a C string.
    code = curl_easy_setopt(handle(), CURLOPT_POSTFIELDS, m_postFields.c_str());
    if (code != CURLE_OK) return failWith(code);
    return true;
}
