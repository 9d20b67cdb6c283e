#pragma once

#include "platform/forms/form.h"

class QFrame;
class QLabel;
class QPushButton;

namespace setup {

struct SetupContext;

// The installer's wizard: welcome, destination and ready pages, then the install run and
// its outcome page. `PageIndex` in the installer state says which page is up.
class Tform2 : public plat::Form {
    Q_OBJECT
public:
    explicit Tform2(SetupContext& context);

    // Controls, under their design names.
    QLabel* Heading;
    QLabel* Sentence1;
    QLabel* Image1;
    QFrame* Bevel1;
    QLabel* Sentence2;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QFrame* Panel1;
    QLabel* Label1;
    QPushButton* Button4;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QFrame* Panel2;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* SpaceRequired;
    QLabel* SpaceFound;

    // Handlers.
    void FormShow();
    void Button2Click();
    void Button1Click();
    void Button4Click();
    void Button3Click();

    void ShowWelcomePage();
    void ShowDestinationPage();
    void ShowReadyPage();

    // True while the install run copies; the chooser leaves the destination alone then.
    bool InstallRunning() const { return installRunning_; }

private:
    void CreateControls();
    void CreateDestinationPanel();
    void CreateSpacePanel();
    void SetTabOrder();
    void ConnectHandlers();
    void ShowPanels(bool shown);

    // Re-reads the chooser's folder list after a folder was created.
    void RefreshChooser();
    void StartInstall();
    void ShowSuccessPage();
    void ShowFailurePage();

    SetupContext& context_;
    bool installRunning_ = false;
};

} // namespace setup
