/*
 * Types into the ping window's four parameter fields, leaves them, ticks the climb box or presses
 * buttons, then compares the field's text with the value in use behind it. That value sits either
 * in Ping1 or in the window's state, so small reader functions let one table cover both. A refused
 * text should leave the old value standing, show one warning, beep once and bring the focus back.
 * The expected warning is registered before the action that raises it, because the box comes up
 * while that action is still running.
 */
#include "platform/forms/memo.h"
#include "platform/forms/qtext.h"
#include "tests/pingtool/ui/hostprobe_window.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using pingtool::TPingTstForm;
using pingtool_test::HostprobeWindow;
using plat::ModalResult;
using plat::MsgDlgType;
using testing_support::BeepRecorder;
using testing_support::DialogRecorder;
using testing_support::TempDir;

const char byteSizeMessage[] = "Invalid ByteSize\n(Must Be 1-255 bytes)";
const char timeOutMessage[] = "Invalid TimeOut\n(Must Be 1-180 seconds)";
const char loopsMessage[] = "Invalid Times To Ping\n(Must Be Within 1-255 Times Or \"Infinty\")";
const char climbMessage[] = "Invalid Climb Number\n(Must Be 1-255 IP addresses)";

// The value in use behind each field.
using ValueInUse = std::function<int32_t(HostprobeWindow&)>;
const ValueInUse sizeInUse = [](HostprobeWindow& w) {
    return w.form.Ping1->Size();
};
// The field holds seconds while Ping1 holds milliseconds, so the text "180" reads back here as
// 180000.
const ValueInUse timeoutInUse = [](HostprobeWindow& w) {
    return w.form.Ping1->Timeout();
};
// The word INFINITE has no separate flag here: it reads back as the count 999999999.
const ValueInUse repeatsInUse = [](HostprobeWindow& w) {
    return w.state.RepeatCount;
};
// This is 1 while CheckClimb is off, whatever ComboClimb shows; the field's number counts once the
// box is ticked.
const ValueInUse climbInUse = [](HostprobeWindow& w) {
    return w.state.ClimbCount;
};

// One text typed into one field. The field is a pointer to member because the table is built
// before any window exists; the loop applies it to the window it makes for that row.
struct ExitCase {
    QComboBox* TPingTstForm::*field;
    ValueInUse inUse;
    const char* text;
    std::optional<int32_t> accepted; // nothing: refused with `message`
    // Left empty for accepted texts, where no box is expected.
    const char* message;
};

TEST(ParameterFields, ExitChecksAcceptOrRefuseWithTheirMessage) {
    // The rows sit on both sides of the limits: 0 and 256 are refused where 1 and 255 pass.
    // Numbers may have a leading blank or a $ for hexadecimal, so " 12" gives 12 and "$FF" gives
    // 255, but a trailing blank is refused. INFINITE must match exactly, in capitals and without a
    // blank in front.
    const ExitCase cases[] = {
        {&TPingTstForm::ComboByteSize, sizeInUse, "0", {}, byteSizeMessage},
        {&TPingTstForm::ComboByteSize, sizeInUse, "1", 1, ""},
        {&TPingTstForm::ComboByteSize, sizeInUse, "255", 255, ""},
        {&TPingTstForm::ComboByteSize, sizeInUse, "256", {}, byteSizeMessage},
        {&TPingTstForm::ComboByteSize, sizeInUse, "12 ", {}, byteSizeMessage},
        {&TPingTstForm::ComboByteSize, sizeInUse, " 12", 12, ""},
        {&TPingTstForm::ComboByteSize, sizeInUse, "$FF", 255, ""},
        {&TPingTstForm::ComboByteSize, sizeInUse, "", {}, byteSizeMessage},
        {&TPingTstForm::ComboTimeOut, timeoutInUse, "0", {}, timeOutMessage},
        {&TPingTstForm::ComboTimeOut, timeoutInUse, "180", 180000, ""},
        {&TPingTstForm::ComboTimeOut, timeoutInUse, "181", {}, timeOutMessage},
        {&TPingTstForm::ComboTimeOut, timeoutInUse, "", {}, timeOutMessage},
        {&TPingTstForm::ComboPingLoops, repeatsInUse, "INFINITE", 999999999, ""},
        {&TPingTstForm::ComboPingLoops, repeatsInUse, "infinite", {}, loopsMessage},
        {&TPingTstForm::ComboPingLoops, repeatsInUse, " INFINITE", {}, loopsMessage},
        {&TPingTstForm::ComboPingLoops, repeatsInUse, "255", 255, ""},
        {&TPingTstForm::ComboPingLoops, repeatsInUse, "256", {}, loopsMessage},
        {&TPingTstForm::ComboClimb, climbInUse, "1", 1, ""},
        {&TPingTstForm::ComboClimb, climbInUse, "256", {}, climbMessage},
    };
    // Declared outside the loop and ahead of the windows, so the folder outlasts every window
    // opened on it.
    TempDir folder;
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\", message " + c.message);
        // New recorders and a new window per row keep beep counts and values from carrying over
        // from the row before.
        DialogRecorder dialogs;
        BeepRecorder beeps;
        HostprobeWindow window(folder.Path());
        window.Show();
        QComboBox* field = window.form.*c.field;
        // ComboClimb is disabled until its box is ticked, and a disabled widget cannot take the
        // focus. Ticking also checks the field's starting text "2", which passes without a
        // warning.
        if (field == window.form.ComboClimb)
            window.form.CheckClimb->setChecked(true);
        // Read after the tick above, so for the climb field the old value is 2 and not the 1 that
        // holds while the box is off.
        const int32_t before = c.inUse(window);
        if (!c.accepted)
            dialogs.Expect(MsgDlgType::Warning, c.message, ModalResult::Ok);

        window.Leave(field, c.text);

        // A refused text has no accepted value, so the comparison falls back to the value from
        // before: "256" as byte size must leave 56.
        EXPECT_EQ(c.inUse(window), c.accepted.value_or(before));
        EXPECT_EQ(beeps.Count(), c.accepted ? 0u : 1u);
        EXPECT_EQ(plat::FromQ(field->currentText()), c.text) << "the text stays as typed";
        // An editable combo box may have the focus itself or through a child such as its line
        // edit, so either counts as being back in the field.
        bool focusBack = field->isAncestorOf(QApplication::focusWidget()) ||
                         QApplication::focusWidget() == field;
        EXPECT_EQ(focusBack, !c.accepted.has_value());
    }
}

TEST(ParameterFields, FieldsStartWithTheirTextsAndItems) {
    TempDir folder;
    HostprobeWindow window(folder.Path());
    // Per row: the field, its starting text, its number of items and the text of its last item.
    const std::tuple<QComboBox*, const char*, int, const char*> fields[] = {
        {window.form.ComboByteSize, "56", 4, "255"},
        {window.form.ComboTimeOut, "4", 8, "40"},
        {window.form.ComboPingLoops, "1", 9, "INFINITE"},
        {window.form.ComboClimb, "2", 38, "255"},
    };
    for (const auto& [field, text, count, last] : fields) {
        SCOPED_TRACE(text);
        EXPECT_EQ(plat::FromQ(field->currentText()), text);
        EXPECT_EQ(field->count(), count);
        EXPECT_EQ(plat::FromQ(field->itemText(field->count() - 1)), last);
    }
    // These hold before any field has been left, so the values must agree with the starting texts
    // from the outset: "4" seconds is 4000 milliseconds.
    EXPECT_EQ(window.form.Ping1->Size(), 56);
    EXPECT_EQ(window.form.Ping1->Timeout(), 4000);
}

// Moving on from a refused field puts the focus back; the control the user moved to is
// left without running its own check, so a single box is shown.
TEST(ParameterFields, RefusedFieldTakesTheFocusBackWithoutCheckingTheNextField) {
    DialogRecorder dialogs;
    BeepRecorder beeps;
    TempDir folder;
    HostprobeWindow window(folder.Path());
    window.Show();
    // 999 is over the 180 second limit. If leaving this field ran its check, a second warning and
    // a second beep would follow.
    window.form.ComboTimeOut->setEditText("999");
    window.form.ComboByteSize->setEditText("0");
    window.form.ComboByteSize->setFocus();
    dialogs.Expect(MsgDlgType::Warning, byteSizeMessage, ModalResult::Ok);

    // Taking the focus away from ComboByteSize is what runs its check on "0".
    window.form.ComboTimeOut->setFocus();

    EXPECT_TRUE(window.form.ComboByteSize->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == window.form.ComboByteSize);
    EXPECT_EQ(beeps.Count(), 1u);
}

TEST(ParameterFields, ClimbCheckBoxTakesTheClimbFieldOrSetsOne) {
    struct Case {
        const char* climbText;
        int32_t climbWhenChecked;
        bool refused;
    };
    // A valid text is taken over when the box is ticked; an unreadable or empty one is refused and
    // the count becomes 1.
    const Case cases[] = {{"5", 5, false}, {"abc", 1, true}, {"", 1, true}};
    TempDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.climbText);
        DialogRecorder dialogs;
        BeepRecorder beeps;
        HostprobeWindow window(folder.Path());
        window.Show();
        window.form.ComboClimb->setEditText(c.climbText);
        if (c.refused)
            dialogs.Expect(MsgDlgType::Warning, climbMessage, ModalResult::Ok);

        window.form.CheckClimb->setChecked(true);
        // Holds for the refused texts too: the warning does not undo the tick, so the field stays
        // open for correction.
        EXPECT_TRUE(window.form.ComboClimb->isEnabled());
        EXPECT_EQ(window.state.ClimbCount, c.climbWhenChecked);
        EXPECT_EQ(beeps.Count(), c.refused ? 1u : 0u);

        // Unticking drops the count back to 1, so the 5 of the first row does not linger.
        window.form.CheckClimb->setChecked(false);
        EXPECT_FALSE(window.form.ComboClimb->isEnabled());
        EXPECT_EQ(window.state.ClimbCount, 1);
    }
}

TEST(ParameterFields, DefaultsPutsTextsAndValuesBack) {
    DialogRecorder dialogs;
    BeepRecorder beeps;
    TempDir folder;
    HostprobeWindow window(folder.Path());
    window.Show();
    // Every value is first moved away from its default, so that a button doing nothing could not
    // pass.
    window.Leave(window.form.ComboByteSize, "100");
    window.Leave(window.form.ComboTimeOut, "20");
    window.Leave(window.form.ComboPingLoops, "INFINITE");
    // The text goes in before the tick because ticking is what reads it; the climb count is then
    // 9.
    window.form.ComboClimb->setEditText("9");
    window.form.CheckClimb->setChecked(true);
    window.form.CheckClear->setChecked(false);

    window.form.btnDefaults->click();

    for (auto [field, text] :
         {std::pair{window.form.ComboByteSize, "56"}, std::pair{window.form.ComboTimeOut, "4"},
          std::pair{window.form.ComboClimb, "2"}, std::pair{window.form.ComboPingLoops, "1"}})
        EXPECT_EQ(plat::FromQ(field->currentText()), text);
    EXPECT_EQ(window.form.Ping1->Size(), 56);
    EXPECT_EQ(window.form.Ping1->Timeout(), 4000);
    EXPECT_EQ(window.state.RepeatCount, 1);
    // The text goes back to "2" but the count to 1, since the climb box ends up unticked.
    EXPECT_EQ(window.state.ClimbCount, 1);
    EXPECT_FALSE(window.form.CheckClimb->isChecked());
    EXPECT_FALSE(window.form.ComboClimb->isEnabled());
    EXPECT_TRUE(window.form.CheckClear->isChecked());
    EXPECT_EQ(beeps.Count(), 0u);
}

// Enter in a field presses Ping without the focus leaving the field: the field is checked
// first, and a refused text starts no run.
TEST(ParameterFields, EnterInAFieldChecksItBeforeTheRun) {
    struct Case {
        const char* sizeText;
        bool runs;
    };
    // 300 is over the limit of 255, so it must stop the run.
    const Case cases[] = {{"100", true}, {"300", false}};
    TempDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeText);
        DialogRecorder dialogs;
        BeepRecorder beeps;
        HostprobeWindow window(folder.Path());
        window.Show();
        window.form.HostCombo->setEditText("127.0.0.1");
        window.form.ComboByteSize->setEditText(c.sizeText);
        // The key press below goes to whichever widget has the focus, so the field needs it first.
        window.form.ComboByteSize->setFocus();
        if (!c.runs)
            dialogs.Expect(MsgDlgType::Warning, byteSizeMessage, ModalResult::Ok);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        std::vector<std::string> lines = window.form.DisplayMemo->Lines();
        if (c.runs) {
            // Stops the test here if the memo is too short, as reading lines[2] would then run
            // past the end.
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[2], "  Sending 100 bytes to 127.0.0.1 (127.0.0.1)");
        } else {
            // An empty memo reads as a single empty line, not as an empty list.
            EXPECT_EQ(lines, std::vector<std::string>{""}) << "no run started";
            EXPECT_EQ(window.form.Ping1->Size(), 56);
        }
    }
}

} // namespace
