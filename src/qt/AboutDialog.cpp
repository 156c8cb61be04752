/*
 * Builds and shows the About dialog. The constructor makes fixed-size child widgets and places the
 * close button. Compose fills the widgets from the AboutContent that ComposeAbout builds from the
 * window's language, skin, pictures and metrics plus the version. ShowAbout composes, centres the
 * dialog over its parent and runs it modally; a failed compose shows an error box instead and
 * leaves the dialog hidden. The web label is the one clickable text, and it opens its own caption
 * as a web address.
 */
#include "qt/AboutDialog.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "qt/FormPainter.h"
#include "qt/QtPictureLoader.h"
#include "qt/QtTextMeasurer.h"
#include "qt/TrayIcon.h"
#include "qt/WebAddress.h"
#include "ui/AboutContent.h"

namespace vocatra {
namespace {

// The packs colour these texts for the classic dialog face, so the dialog keeps that face
// whatever the desktop's theme.
const QColor kDialogFace(0xF0, 0xF0, 0xF0);

// A label that opens its text as a web address when clicked.
class WebLabel final : public QLabel {
  public:
    explicit WebLabel(QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("WebLabel"));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    // Acts only when the left button is released inside the label, so a press dragged off it opens
    // nothing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            OpenWebAddress(text());
        }
    }
};

// Applies every field of the control to the label. The palette's WindowText role carries the
// pack's text colour, and the caller decides the underline, which only the web address gets.
void ShowLabel(QLabel& label, const Control& control, bool underline) {
    label.setVisible(control.Visible);
    label.setText(QString::fromStdU16String(control.Caption));
    label.setGeometry(control.Left, control.Top, control.Width, control.Height);
    label.setWordWrap(control.WordWrap);
    QFont font = ToQFont(control.Font);
    font.setUnderline(underline);
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, ToQColor(control.FontColour));
    label.setPalette(palette);
}

void ShowLogo(QLabel& label, const Control& control) {
    label.setVisible(control.Visible);
    label.setGeometry(control.Left, control.Top, control.Width, control.Height);
    label.setScaledContents(control.Stretch);
    // Only a QtPicture is drawn; a missing image or another picture kind clears the label's
    // pixmap.
    const auto* picture = dynamic_cast<const QtPicture*>(control.Image.get());
    label.setPixmap(picture != nullptr ? QPixmap::fromImage(picture->ImageFor(false)) : QPixmap());
}

}  // namespace

TAboutForm::TAboutForm(const SkinnedWindow& window, QWidget* parent)
    : QDialog(parent),
      window_(window),
      text_(new QLabel(this)),
      version_(new QLabel(this)),
      logo_(new QLabel(this)),
      web_(new WebLabel(this)),
      close_(new QPushButton(this)) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(AboutContent::kClientWidth, AboutContent::kClientHeight);
    setModal(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, kDialogFace);
    setPalette(face);
    setAutoFillBackground(true);
    text_->setObjectName(QStringLiteral("AboutLabel"));
    version_->setObjectName(QStringLiteral("VersionLabel"));
    logo_->setObjectName(QStringLiteral("LOGOVXImage"));
    close_->setObjectName(QStringLiteral("ButtonClose"));
    // Puts the button in the bottom right corner, kCloseMargin in from both edges of the client
    // area.
    close_->setGeometry(
        AboutContent::kClientWidth - AboutContent::kCloseMargin - AboutContent::kCloseWidth,
        AboutContent::kClientHeight - AboutContent::kCloseMargin - AboutContent::kCloseHeight,
        AboutContent::kCloseWidth, AboutContent::kCloseHeight);
    // As the default button, it lets Enter close the dialog as well.
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

Status TAboutForm::Compose() {
    const Result<AboutContent> about =
        ComposeAbout(window_.Language(), window_.Skin(), window_.PictureSource(), window_.Metrics(),
                     QStringLiteral(VOCATRA_VERSION).toStdU16String());
    // On failure the widgets keep what they showed before.
    if (!about) {
        return about.error();
    }
    setWindowTitle(QString::fromStdU16String(about->Caption));
    ShowLabel(*text_, about->Text, false);
    ShowLabel(*version_, about->Version, false);
    ShowLogo(*logo_, about->Logo);
    ShowLabel(*web_, about->Web, true);
    close_->setText(QString::fromStdU16String(about->CloseText));
    return Ok();
}

void TAboutForm::ShowAbout() {
    if (Status composed = Compose(); !composed) {
        ShowErrorBox(parentWidget() ? parentWidget()->windowTitle() : QString(), composed.error());
        return;
    }
    if (const QWidget* main = parentWidget()) {
        // Its client area centred on the window's: Qt's own placement guesses the frame and
        // lands off the centre.
        adjustSize();
        // The top left corner is the main window's centre less the dialog's own centre. For a main
        // centre at (500, 400) and a 300 by 200 dialog, rect().center() is (149, 99), so the
        // dialog lands at (351, 301).
        setGeometry(QRect(main->geometry().center() - rect().center(), size()));
    }
    exec();
}

}  // namespace vocatra
