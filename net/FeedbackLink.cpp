/*
 * Picks the feedback page and, for a signed-in user, packs it with the user id into a JSON record.
 */
#include "net/FeedbackLink.h"

#include "net/CJsonCppData.h"

FeedbackRequest MakeFeedbackRequest(const std::wstring& serviceAddress,
                                    const std::wstring& communityPage, bool signedIn,
                                    const std::wstring& userId) {
    FeedbackRequest request;
    request.page = serviceAddress.empty() ? communityPage : serviceAddress;
    // A guest gets only page, and loginRecord stays empty.
    if (!signedIn) return request;
    CJsonCppData record;
    record.setMember(L"url", request.page);
    // Without a user id the record is just {"url":"…"}.
    if (!userId.empty()) record.setMember(L"u_id", userId);
    request.loginRecord = record.toString();
    return request;
}
