#include "platform/forms/application.h"
#include "platform/forms/connect.h"
#include "setup/backdrop_form.h"
#include "setup/progress_form.h"
#include "setup/wizard_form.h"
#include "tests/setup/ui/installer_fixture.h"

#include <QPushButton>
#include <QTimer>

namespace setup_test {
namespace {

using plat::ModalResult;
using plat::MsgDlgType;

std::string Blocks(size_t count) {
    return std::string(count * 20480, 'b');
}

std::optional<size_t> SizeOf(const std::filesystem::path& file) {
    const auto content = ContentOf(file);
    return content ? std::optional<size_t>(content->size()) : std::nullopt;
}

class ProgramEndDuringCopy : public InstallerFixture {
public:
    void AskTheWizardToAbort() { Wizard().Button3->click(); }
    void CloseTheBackdrop() { program->Form1().close(); }
};

// The end of the program asked for while files are copied stops the copy as Cancel does:
// the file under way stops after one more block and keeps its source, no later entry is
// read (the missing source would ask Abort or Ignore), and then the program ends.
TEST_F(ProgramEndDuringCopy, StopsTheCopyAfterOneMoreBlockThenEnds) {
    struct Case {
        const char* what;
        void (ProgramEndDuringCopy::*ask)();
        bool confirms;
    };
    const Case cases[] = {
        {"abort confirmed in the wizard", &ProgramEndDuringCopy::AskTheWizardToAbort, true},
        {"backdrop closed", &ProgramEndDuringCopy::CloseTheBackdrop, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::Application::ResetTerminated();
        WriteList(
            "3", {"big.bin,big.bin,0,0", "missing.txt,missing.txt,0,0", "later.txt,later.txt,0,0"});
        WritePackageFile("big.bin", Blocks(8));
        WritePackageFile("later.txt", "l");
        MakeInstallDir();
        StartSetup();
        WalkToReadyPage();
        if (c.confirms)
            dialogs.Expect(MsgDlgType::Confirmation, "Are You Sure You Want To Abort The Setup",
                           ModalResult::Yes);
        bool windowsStayedWhileCopying = false;
        plat::Post(&Wizard(), [&] {
            // Served by the first pass of the message pump, inside the copy of big.bin.
            QTimer::singleShot(0, [&] {
                (this->*c.ask)();
                windowsStayedWhileCopying = Wizard().isVisible() && Progress().isVisible();
            });
            ClickNext();
        });

        EXPECT_EQ(plat::Application::Run(), 0) << "the program ends once the run returns";

        EXPECT_TRUE(windowsStayedWhileCopying);
        EXPECT_EQ(SizeOf(OnC("Program Files/Dravo/Tool/big.bin")), Blocks(1).size());
        EXPECT_EQ(SizeOf(PackageFile("big.bin")), Blocks(8).size());
        EXPECT_EQ(ContentOf(PackageFile("later.txt")), "l");
        EXPECT_FALSE(ContentOf(OnC("Program Files/Dravo/Tool/later.txt")));
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_TRUE(plat::Application::Terminated());
        program.reset();
        std::filesystem::remove_all(OnC("Program Files"));
    }
}

} // namespace
} // namespace setup_test
