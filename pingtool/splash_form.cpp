/*
 * Builds a small borderless window once in the constructor, then shows it again on each ShowSplash
 * call. Its children form a tree: the outline and the panel sit on the client area, and the
 * picture and labels sit on the panel, so their coordinates count from the panel's corner.
 * ShowSplash starts the timer, and both a tick and a click on the picture end in Timer1Timer,
 * which closes the window.
 */
#include "pingtool/splash_form.h"

#include "pingtool/artwork.h"
#include "pingtool/product_texts.h"
#include "pingtool/splash_parts.h"
#include "platform/forms/beep.h"
#include "platform/forms/timer.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>

namespace pingtool {
namespace {

QLabel* FixedLabel(QWidget* parent, const char* text, int pixelHeight, bool bold) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A height of 0 leaves the label with the font and colour it inherits from its parents.
    if (pixelHeight > 0) {
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(pixelHeight);
        font.setBold(bold);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: black"));
    }
    return label;
}

} // namespace

TForm5::TForm5() {
    SetCaption("Olvane");
    SetFormFont("MS Sans Serif", 8);
    SetBorderStyle(plat::BorderStyle::None);
    SetStayOnTop(true);
    // Only the main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    CreateControls();
    SetClientSize(236, 200);
    Timer1 = new plat::Timer(this, 6000, true);
    Timer1->OnTimer = [this] {
        Timer1Timer();
    };
}

TForm5::~TForm5() = default;

void TForm5::CreateControls() {
    QWidget* client = Client();
    Shape1 = new HollowRectangle(client, 3);
    // The outline's pen covers 3 pixels and Panel1 starts at 6, so 3 pixels of background stay
    // between them.
    plat::Place(Shape1, 0, 0, 235, 199);

    Panel1 = new QFrame(client);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    plat::Place(Panel1, 6, 6, 223, 187);

    Image1 = new ClickablePicture(Panel1);
    Image1->setPixmap(QPixmap::fromImage(ProductPicture()));
    Image1->setScaledContents(true);
    Image1->OnClick = [this] {
        Image1Click();
    };
    plat::Place(Image1, 6, 6, 203, 157);
    // The labels come after the picture because Qt stacks later siblings on top: Label3 starts at
    // 144, while the picture reaches down to 163.
    CreateLabels();
}

void TForm5::CreateLabels() {
    Label3 = FixedLabel(Panel1, kCopyrightNotice, 11, false);
    plat::Place(Label3, 18, 144, 193, 19);
    // This text is a placeholder until ShowSplash puts the version in.
    Label2 = FixedLabel(Panel1, "Label2", 13, true);
    plat::Place(Label2, 84, 114, 61, 19);
    ContactLabel = FixedLabel(Panel1, kContactAddress, 0, false);
    ContactLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    plat::Place(ContactLabel, 60, 158, 100, 13);
}

void TForm5::ShowSplash(int32_t displayMs, SplashBeep beep) {
    if (beep == SplashBeep::Beep)
        plat::MessageBeep(0);
    Timer1->SetInterval(displayMs);
    Timer1->SetEnabled(true);
    Label2->setText(QString::fromLatin1(kVersionLabel));
    CenterOnScreen();
    show();
    raise();
}

void TForm5::Timer1Timer() {
    // Stopping the timer first keeps a countdown cut short by a click from firing later and
    // closing a window that has been shown again.
    Timer1->SetEnabled(false);
    close();
}

void TForm5::Image1Click() {
    Timer1Timer();
}

} // namespace pingtool
