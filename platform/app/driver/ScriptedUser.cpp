#include "ScriptedUser.h"

#include "win/event_log.h"
#include "win/window_table.h"
#include "win_api.h"

namespace Driver {

ScriptedUser::ScriptedUser() { WinStandIn::SetScriptedUser(this); }

ScriptedUser::~ScriptedUser() { WinStandIn::SetScriptedUser(nullptr); }

// Appends under the same lock the consuming methods take, and returns *this so steps can be
// chained.
ScriptedUser& ScriptedUser::Add(Step step) {
    std::lock_guard<std::mutex> guard(lock_);
    steps_.push_back(std::move(step));
    return *this;
}

ScriptedUser& ScriptedUser::OnDialog(int templateId) {
    return Add(Step(Kind::OnDialog, templateId));
}
ScriptedUser& ScriptedUser::WaitUntilEnabled(int controlId) {
    return Add(Step(Kind::WaitEnabled, controlId));
}
ScriptedUser& ScriptedUser::WaitUntilText(int controlId, const std::wstring& text) {
    // As the builders use it, Step takes kind, control id, message, count and text. WaitText and
    // ChooseFile carry their text in the last of these.
    return Add(Step(Kind::WaitText, controlId, 0, 0, text));
}
ScriptedUser& ScriptedUser::WaitForMessages(int controlId, UINT message, size_t count) {
    return Add(Step(Kind::WaitMessages, controlId, message, count));
}
ScriptedUser& ScriptedUser::Click(int controlId) { return Add(Step(Kind::Click, controlId)); }
ScriptedUser& ScriptedUser::PressEnter() { return Add(Step(Kind::Enter)); }
ScriptedUser& ScriptedUser::PressEscape() { return Add(Step(Kind::Escape)); }
ScriptedUser& ScriptedUser::CloseBox() { return Add(Step(Kind::Close)); }
ScriptedUser& ScriptedUser::Do(std::string what, std::function<bool(HWND dialog)> action) {
    Step step(Kind::Own);
    step.what = std::move(what);
    step.action = std::move(action);
    return Add(std::move(step));
}
// The answer value is kept in the step's id field, and AnswerMessageBox returns it.
ScriptedUser& ScriptedUser::AnswerBox(int answer) { return Add(Step(Kind::Answer, answer)); }
ScriptedUser& ScriptedUser::ChooseFile(const std::wstring& path) {
    return Add(Step(Kind::ChooseFile, 0, 0, 0, path));
}
ScriptedUser& ScriptedUser::CancelFile() { return Add(Step(Kind::CancelFile)); }

bool ScriptedUser::Finished() const {
    std::lock_guard<std::mutex> guard(lock_);
    return next_ == steps_.size();
}

std::string ScriptedUser::Describe(const Step& step) {
    const std::string id = std::to_string(step.id);
    switch (step.kind) {
        case Kind::OnDialog:
            return "wait for dialog " + id;
        case Kind::WaitEnabled:
            return "wait until control " + id + " is enabled";
        case Kind::WaitText:
            return "wait until control " + id + " shows a text";
        case Kind::WaitMessages:
            return "wait for " + std::to_string(step.count) + " message(s) " +
                   std::to_string(step.message) + " to control " + id;
        case Kind::Click:
            return "click control " + id;
        case Kind::Enter:
            return "press Enter";
        case Kind::Escape:
            return "press Escape";
        case Kind::Close:
            return "press the close box";
        case Kind::Own:
            return step.what;
        case Kind::Answer:
            return "answer a message box with " + id;
        case Kind::ChooseFile:
            return "choose a file in a file dialog";
        case Kind::CancelFile:
            return "cancel a file dialog";
    }
    return "";
}

// Lists every recorded failure, then the first unconsumed step numbered from 1, as in "step 3 of 5
// not done: press Enter".
std::string ScriptedUser::Pending() const {
    std::lock_guard<std::mutex> guard(lock_);
    std::string out;
    for (const std::string& f : failures_) out += f + "; ";
    if (next_ < steps_.size())
        out += "step " + std::to_string(next_ + 1) + " of " + std::to_string(steps_.size()) +
               " not done: " + Describe(steps_[next_]);
    return out;
}

// Only the wait kinds test anything; every other kind counts as ready. The control is looked up by
// the step's id in the given dialog.
bool ScriptedUser::Ready(const Step& step, HWND dialog) const {
    HWND control = GetDlgItem(dialog, step.id);
    switch (step.kind) {
        case Kind::WaitEnabled:
            return control && IsWindowEnabled(control);
        case Kind::WaitText: {
            WinStandIn::WindowState state;
            return WinStandIn::ReadWindow(control, state) && state.text == step.text;
        }
        case Kind::WaitMessages:
            return control && WinStandIn::MessageCount(control, step.message) >= step.count;
        default:
            return true;
    }
}

bool ScriptedUser::Perform(const Step& step, HWND dialog) {
    switch (step.kind) {
        case Kind::Click:
            return WinStandIn::Click(GetDlgItem(dialog, step.id));
        case Kind::Enter:
            return WinStandIn::PressKey(dialog, VK_RETURN);
        case Kind::Escape:
            return WinStandIn::PressKey(dialog, VK_ESCAPE);
        case Kind::Close:
            WinStandIn::PressCloseBox(dialog);
            return true;
        case Kind::Own:
            return step.action(dialog);
        default:
            return true;
    }
}

// Consumes steps until it reaches one it must perform. It returns false with nothing performed,
// leaving the step for a later call, in these cases: the script is done, the next step belongs to
// a message box or file dialog, modalWindow lacks the awaited template, or a wait is unmet. It
// returns true once one action step is taken, even if that action then fails.
bool ScriptedUser::Act(HWND modalWindow) {
    Step action(Kind::Click);
    HWND dialog;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (;;) {
            if (next_ == steps_.size()) return false;
            const Step& step = steps_[next_];
            if (step.kind == Kind::Answer || step.kind == Kind::ChooseFile ||
                step.kind == Kind::CancelFile)
                return false;
            if (step.kind == Kind::OnDialog) {
                WinStandIn::WindowState state;
                // A window that cannot be read, or that shows another template, leaves the
                // OnDialog step waiting.
                if (!WinStandIn::ReadWindow(modalWindow, state) || state.templateId != step.id)
                    return false;
                dialog_ = modalWindow;
                ++next_;
                continue;
            }
            // Steps before any OnDialog act on whichever dialog is open.
            if (!dialog_ || !IsWindow(dialog_)) dialog_ = modalWindow;
            if (step.kind == Kind::WaitEnabled || step.kind == Kind::WaitText ||
                step.kind == Kind::WaitMessages) {
                if (!Ready(step, dialog_)) return false;
                ++next_;
                continue;
            }
            action = step;
            dialog = dialog_;
            ++next_;
            break;
        }
    }
    // Performed without the script's lock: the click may open a message box
    // that this user answers.
    if (!Perform(action, dialog)) {
        std::lock_guard<std::mutex> guard(lock_);
        // The failure is recorded for Pending instead of stopping the script, and the step stays
        // consumed.
        failures_.push_back(Describe(action) +
                            (action.kind == Kind::Own ? " failed" : " found no enabled target"));
    }
    return true;
}

int ScriptedUser::AnswerMessageBox(const WinStandIn::MessageBoxRecord&) {
    std::lock_guard<std::mutex> guard(lock_);
    // Returns 0 and leaves the cursor where it is when the next step is not an Answer.
    if (next_ == steps_.size() || steps_[next_].kind != Kind::Answer) return 0;
    return steps_[next_++].id;
}

// Fills path and returns IDOK for ChooseFile, or returns IDCANCEL for CancelFile. For any other
// step, or an empty script, it returns 0 without consuming anything.
int ScriptedUser::AnswerFileDialog(const WinStandIn::FileDialogRecord&, std::wstring& path) {
    std::lock_guard<std::mutex> guard(lock_);
    if (next_ == steps_.size()) return 0;
    const Step& step = steps_[next_];
    if (step.kind == Kind::ChooseFile) {
        path = step.text;
        ++next_;
        return IDOK;
    }
    if (step.kind == Kind::CancelFile) {
        ++next_;
        return IDCANCEL;
    }
    return 0;
}

}  // namespace Driver
