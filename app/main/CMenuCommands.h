#pragma once
// The main window's menus and links: the main menu and the account menu with
// their items and ids, the commands they return, and the web links (website,
// customer service, tutorial, feedback) opened in the desktop's browser.
// Addresses come from the service module, else from the product settings; a
// link whose address is empty either way is not offered: its menu item is
// left out and its button in the bottom bar hidden. Window thread only.

#include <functional>
#include <string>
#include <utility>
#include <vector>

class IServiceExport;
class SHostWnd;
class QPoint;

// Menu item ids; a chosen item comes back to the window as WM_COMMAND.
namespace menuid {
constexpr int SignOut = 2;
constexpr int PersonalCentre = 3;
constexpr int Tutorial = 4;
constexpr int CheckUpdate = 5;
constexpr int Feedback = 6;
constexpr int About = 7;
}  // namespace menuid

class CMenuCommands {
public:
    // What the commands do beyond opening links; unset ones do nothing.
    struct Actions {
        std::function<void()> signOut;
        std::function<void()> personalCentre;
        std::function<void()> checkUpdate;
        std::function<void()> about;
    };

    CMenuCommands(SHostWnd& host, IServiceExport& service) : m_host(host), m_service(service) {}
    void SetActions(Actions actions) { m_actions = std::move(actions); }

    // The main menu's items, in order, as ShowMainMenu offers them.
    std::vector<std::pair<int, std::wstring>> MainMenuItems() const;
    void ShowMainMenu(const QPoint& at);
    void ShowAccountMenu(const QPoint& at);
    // WM_COMMAND: ignored unless the high word of wParam is 0.
    void OnCommand(std::uintptr_t wParam);

    void OpenWebsite();
    void OpenCustomerService();
    void OpenTutorial();
    void OpenFeedback();

    // Hides the bottom bar's website and customer-service buttons whose
    // address is empty, and shows those that have one.
    void ShowConfiguredLinks();

    // The addresses the links open (for the about box too); empty: no link.
    std::wstring WebsiteAddress() const;
    std::wstring CustomerServiceAddress() const;
    std::wstring TutorialAddress() const;
    // The feedback page before a signed-in user's detour through the app server.
    std::wstring FeedbackPage() const;

private:
    SHostWnd& m_host;
    IServiceExport& m_service;
    Actions m_actions;
};

// Opens an address in the desktop; an empty one opens nothing.
void OpenLink(const std::wstring& address);
