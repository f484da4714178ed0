#pragma once

// The folder app/shell/startup holds what start-up shows beside the main
// window: the update check (`UpdateChecker`: the installation's token, one
// form POST through `platform/net`, the reply's last line against the running
// build) with its "Update Available" page (`UpdateAvailableDialog`), the
// modeless "Getting Started" page (`GettingStartedDialog`) with its owner
// (`GettingStartedPage`: the command that opens it at most once, releasing it
// when its window is gone; the main frame holds it), and the look the page
// dialogs share (`PageDialogLook`).

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace platform::ui {
class ApplicationProfile;
}

// The start-up's update check: one form POST telling the update server
// which installation runs which build; a reply naming a higher build shows
// "Update Available". Every failure is written to the run log and nothing
// else: the person sees nothing. Runs on the GUI thread, bounded by its
// time-out.
class UpdateChecker {
public:
    static constexpr const char* kSettingsSection = "Settings";
    // The installation's token, made once.
    static constexpr const char* kIdValue = "ID";
    // Where the check goes, and the page "Update Now" opens.
    static constexpr const char* kUpdateUrlValue = "Update URL";
    static constexpr const char* kUpdatePageValue = "Update Page Address";
    // The update server until someone names one: a reserved name that
    // leads nowhere, on port 80 with the path "/".
    static constexpr const char* kDefaultUpdateUrl = "http://updates.kestrova.example";
    // Connecting and the whole exchange, so start-up is never held long.
    static constexpr std::chrono::milliseconds kTimeout{5000};
    static constexpr int kStatusOk = 200;
    // The reply is a build number: a few KB is ample, and a server that
    // sends more is not read further.
    static constexpr std::size_t kMaxReplyBytes = 4096;
    // No build is numbered below this.
    static constexpr long long kLowestBuild = 0;
    static constexpr const char* kContentType = "application/x-www-form-urlencoded";
    // The reply after a failure.
    static constexpr const char* kFailedReply = "FAILED.\n";

    struct Setup {
        // Where the token is kept (and the update page read); null keeps
        // nothing.
        const platform::ui::ApplicationProfile* profile = nullptr;
        // The update server's address: host, port and path in one.
        std::string url;
        int build = 0;
        std::chrono::milliseconds timeout = kTimeout;
    };

    explicit UpdateChecker(Setup setup);
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    // The server's address in the profile: its "Update URL", the default
    // when there is none.
    static std::string configuredUrl(const platform::ui::ApplicationProfile& profile);

    // Sends the token and the build, logs the reply and shows the dialog
    // when the reply names a higher build.
    void run(bool forceNewId);
    // The stored token; a new one (stored at once) when there is none or
    // one is demanded.
    std::string getInstallationId(bool forceNewId);
    // Posts the body to the address; true on a 200 reply, whose last line
    // is then the reply. Any failure: "FAILED.\n" and false.
    bool post(const std::string& url, const std::string& body, std::string& reply);

    // The build the reply names: blanks around it aside, the whole reply
    // must be one decimal integer from 0 to int's largest. The reply comes
    // from the network, so anything else (a number with more after it, a
    // sign alone, one past any build) names no build and shows nothing,
    // rather than its leading digits or int's largest being taken for one.
    static std::optional<int> replyNumber(const std::string& reply);
    // A fresh random identifier as text (8-4-4-4-12 hexadecimal digits).
    static std::string newToken();

private:
    // Shows "Update Available" modally.
    void showUpdateAvailable();

    Setup m_setup;
};
