#include "tests/pingtool/ui/hostprobe_window.h"

#include "platform/forms/combo_items.h"
#include "platform/forms/qtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace pingtool_test {

// Keeps the backend that was installed before, so nested recorders must end in reverse order of
// their making.
ChooserRecorder::ChooserRecorder() : previous_(pingtool::SetOpenDialogBackend(this)) {}

ChooserRecorder::~ChooserRecorder() {
    pingtool::SetOpenDialogBackend(previous_);
    if (!answers_.empty())
        ADD_FAILURE() << answers_.size() << " scripted chooser answer(s) never asked for";
}

ChooserRecorder& ChooserRecorder::Answer(std::optional<std::string> path) {
    answers_.push_back(std::move(path));
    return *this;
}

std::optional<std::string> ChooserRecorder::Execute(const pingtool::OpenFileRequest& request) {
    // Recorded before the queue is checked, so an unexpected request shows in Requests() too.
    requests_.push_back(request);
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected file chooser";
        return std::nullopt;
    }
    std::optional<std::string> answer = answers_.front();
    answers_.pop_front();
    return answer;
}

LookupAnswer::LookupAnswer(plat::net::testing::ScriptedResolver& resolver, std::string name,
                           std::string address) {
    poll_.setInterval(0);
    // Name and address are copied because the timer fires after the constructor has returned; the
    // resolver is held by reference and must outlive the polling.
    QObject::connect(&poll_, &QTimer::timeout, [this, &resolver, name, address] {
        std::vector<std::string> pending = resolver.PendingNames();
        if (std::find(pending.begin(), pending.end(), name) == pending.end())
            return;
        poll_.stop();
        answered_ = true;
        if (address.empty())
            resolver.Fail(name, 11001);
        else
            resolver.Complete(name, address);
    });
    poll_.start();
}

HostprobeWindow::HostprobeWindow(const std::filesystem::path& programFolder)
    : form(state, programFolder) {
    // The splash is declared after the form, so it exists only by the time this body runs.
    form.Form5 = &splash;
}

void HostprobeWindow::Show() {
    form.show();
    QApplication::setActiveWindow(&form);
}

void HostprobeWindow::Leave(QComboBox* field, const std::string& text) {
    field->setEditText(plat::ToQ(text));
    field->setFocus();
    form.CheckClear->setFocus();
}

void HostprobeWindow::Ping(const std::string& host) {
    form.HostCombo->setEditText(plat::ToQ(host));
    form.PingButton->click();
}

std::vector<std::string> HostprobeWindow::HostEntries() const {
    std::vector<std::string> entries;
    for (int i = 0; i < form.HostCombo->count(); ++i)
        entries.push_back(plat::ItemBytes(form.HostCombo, i));
    return entries;
}

std::string HostprobeWindow::HostText() const {
    return plat::TextBytes(form.HostCombo);
}

} // namespace pingtool_test
