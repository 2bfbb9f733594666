// A user who follows a script through modal dialogs and message boxes.
//
//   Driver::ScriptedUser user;  // answers from now until it goes out of scope
//   user.OnDialog(120).WaitUntilEnabled(IDOK).Click(IDOK);
//   const INT_PTR result = DialogBoxParamW(module, MAKEINTRESOURCEW(120), owner, proc, 0);
//   EXPECT_TRUE(user.Finished()) << user.Pending();
//
// Steps run in order. A modal loop asks the user to act whenever it has
// nothing to serve; a waiting step holds the script until its condition is
// met, so only window state and messages the loop has served can move it on.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "win/user_input.h"

namespace Driver {

class ScriptedUser : public WinStandIn::ScriptedUser {
public:
    // Sets itself as the stand-in's scripted user; the destructor removes it.
    ScriptedUser();
    ~ScriptedUser() override;
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // Waits for a modal dialog of that template; later steps act on it.
    ScriptedUser& OnDialog(int templateId);
    ScriptedUser& WaitUntilEnabled(int controlId);
    ScriptedUser& WaitUntilText(int controlId, const std::wstring& text);
    // Waits until the control has received count messages of that number
    // (since the event log's last reset).
    ScriptedUser& WaitForMessages(int controlId, UINT message, size_t count);
    // A click as a user makes it: a disabled control ignores it, and the
    // script records that the click went nowhere.
    ScriptedUser& Click(int controlId);
    ScriptedUser& PressEnter();
    ScriptedUser& PressEscape();
    ScriptedUser& CloseBox();
    // An action of the script's own on the dialog, for what the steps above
    // cannot name: a click at a point or on a control without an id, after
    // looking at what the dialog shows. It runs once, in its turn, on the
    // modal loop's thread; false records that what failed.
    ScriptedUser& Do(std::string what, std::function<bool(HWND dialog)> action);
    // Waits for a message box and presses answer (IDOK, IDYES, ...).
    ScriptedUser& AnswerBox(int answer);
    // Waits for a file dialog and confirms the path, or cancels it.
    ScriptedUser& ChooseFile(const std::wstring& path);
    ScriptedUser& CancelFile();

    // Every step has run.
    bool Finished() const;
    // The step the script waits at, and actions that found no enabled
    // target, as text for a failure message; empty when all went well.
    std::string Pending() const;

    bool Act(HWND modalWindow) override;
    int AnswerMessageBox(const WinStandIn::MessageBoxRecord& box) override;
    int AnswerFileDialog(const WinStandIn::FileDialogRecord& dialog, std::wstring& path) override;

private:
    enum class Kind {
        OnDialog,
        WaitEnabled,
        WaitText,
        WaitMessages,
        Click,
        Enter,
        Escape,
        Close,
        Own,
        Answer,
        ChooseFile,
        CancelFile
    };
    struct Step {
        explicit Step(Kind k, int i = 0, UINT m = 0, size_t c = 0, std::wstring t = {})
            : kind(k), id(i), message(m), count(c), text(std::move(t)) {}
        Kind kind;
        int id;
        UINT message;
        size_t count;
        std::wstring text;
        // An Own step's description and action.
        std::string what;
        std::function<bool(HWND)> action;
    };
    ScriptedUser& Add(Step step);
    static std::string Describe(const Step& step);
    bool Ready(const Step& step, HWND dialog) const;
    bool Perform(const Step& step, HWND dialog);

    mutable std::mutex lock_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    HWND dialog_ = nullptr;
    std::vector<std::string> failures_;
};

}  // namespace Driver
