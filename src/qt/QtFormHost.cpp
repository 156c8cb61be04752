/*
 * Connects the Qt main window to the toolkit-free form: the window's pointer, activation and
 * check-box signals, the device, channel and sound-server wakeup sources, and three timers all
 * call into the form, and the form calls back through the FormHost overrides to refresh, hide,
 * minimise, warn or open file and secondary dialogs. The timers are wired in the constructor, yet
 * they and every handler dereference form_, so Attach must run before any of them fires.
 * Sound-server notifiers are made only once the first frame has settled, and only the first
 * activation decides whether a boot start hides to the tray.
 */
#include "qt/QtFormHost.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>

#include "app/VocatraMain.h"
#include "common/Diagnostics.h"
#include "qt/MainWindow.h"
#include "qt/WakeNotifier.h"

namespace vocatra {

QtFormHost::QtFormHost(const QString& title, QObject* parent) : QObject(parent), title_(title) {
    speakerMotion_.setObjectName(QStringLiteral("speakerMotionTimer"));
    bee_.setObjectName(QStringLiteral("beeTimer"));
    // Speaker motion ticks every 20 ms and the bee every 10 ms; both repeat until RunTimer stops
    // them.
    speakerMotion_.setInterval(20);
    bee_.setInterval(10);
    speakerMotion_.setTimerType(Qt::PreciseTimer);
    bee_.setTimerType(Qt::PreciseTimer);
    connect(&speakerMotion_, &QTimer::timeout, this,
            [this] { form_->OnTimer(FormTimer::SpeakerMotion); });
    connect(&bee_, &QTimer::timeout, this, [this] { form_->OnTimer(FormTimer::Bee); });
    // Each start while it is running restarts the 250 ms wait, so a burst of device events ends in
    // one DeviceSettle tick, 250 ms after the last start.
    deviceSettle_.setSingleShot(true);
    deviceSettle_.setInterval(250);
    connect(&deviceSettle_, &QTimer::timeout, this,
            [this] { form_->OnTimer(FormTimer::DeviceSettle); });
}

QtFormHost::~QtFormHost() = default;

void QtFormHost::Attach(TAudioMainForm& form, MainWindow& window, DeviceMonitor& monitor,
                        bool boot) {
    form_ = &form;
    window_ = &window;
    boot_ = boot;
    dialogs_ = std::make_unique<SecondaryDialogs>(form.Window(), window);
    window.AttachKeyboard(form.Keyboard());
    window.AttachDrag(form.Pointer().Drag());
    // Each pointer event goes to the form with both window and screen coordinates, then Refresh
    // redraws and emits refreshed.
    connect(&window, &MainWindow::pointerPressed, this, [this](QPoint client, QPoint screen) {
        form_->OnPointerPress(client.x(), client.y(), screen.x(), screen.y());
        Refresh();
    });
    connect(&window, &MainWindow::pointerMoved, this, [this](QPoint screen) {
        form_->OnPointerMove(screen.x(), screen.y());
        Refresh();
    });
    connect(&window, &MainWindow::pointerReleased, this, [this](QPoint client, QPoint screen) {
        form_->OnPointerRelease(client.x(), client.y(), screen.x(), screen.y());
        Refresh();
    });
    connect(&window, &MainWindow::activated, this, &QtFormHost::OnActivated);
    // Only the two named check boxes are forwarded; any other name is ignored.
    connect(&window, &MainWindow::checkBoxClicked, this, [this](const QString& name, bool checked) {
        if (name == QStringLiteral("BeeCheckBox")) {
            form_->BeeCheckBoxClick(checked);
        } else if (name == QStringLiteral("ListenToDeviceCheckBox")) {
            form_->ListenToDeviceCheckBoxClick(checked);
        }
    });
    // The demo's and the tests' monitors have nothing to watch: no notifier then.
    deviceEvents_ = WakeNotifier(monitor.Wakeup(), *this, [this] { form_->OnDeviceEvents(); });
    channelEvents_ =
        WakeNotifier(form.ChannelEventsWakeup(), *this, [this] { form_->OnChannelEvents(); });
    // Queued and single-shot: OnFirstFrame runs once, later from the event loop, not inside the
    // emitting window's own handling.
    connect(&window, &MainWindow::firstFrameSettled, this, &QtFormHost::OnFirstFrame,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void QtFormHost::OnFirstFrame() {
    for (const WakeSource& wakeup : form_->SoundServerWakeups()) {
        // A wakeup that yields no notifier is skipped, so the vector holds only live notifiers.
        if (auto notifier = WakeNotifier(wakeup, *this, [this] { form_->OnSoundServerEvents(); })) {
            soundServerEvents_.push_back(std::move(notifier));
        }
    }
    form_->ReadMicStateOnceShown();
    Refresh();
}

void QtFormHost::OnActivated() {
    Diagnostic(u"FormActivate");
    // Every activation is logged, but only the first can send a boot start to the tray.
    if (firstActivationDone_) {
        return;
    }
    firstActivationDone_ = true;
    if (boot_) {
        Diagnostic(u"-serviceboot");
        HideToTray();
    }
}

void QtFormHost::LetPendingMessagesRun() {
    // Runs pending events now, inside the caller, so the form's handlers can be re-entered from
    // here.
    QCoreApplication::processEvents();
}

void QtFormHost::ShowWarning(std::u16string_view text) {
    // A box shown while the button is down must get the pointer, not the window that held it.
    if (QWidget* holder = QWidget::mouseGrabber()) {
        holder->releaseMouse();
    }
    // A hidden window, as in the tray, is not made the parent; the box then stands on its own.
    QWidget* parent = window_ != nullptr && window_->isVisible() ? window_ : nullptr;
    QMessageBox box(QMessageBox::Warning, title_,
                    QString::fromUtf16(text.data(), qsizetype(text.size())), QMessageBox::Ok,
                    parent);
    // exec blocks in a local event loop until the box is closed.
    box.exec();
}

void QtFormHost::Refresh() {
    if (window_ != nullptr) {
        window_->Refresh();
    }
    emit refreshed();
}

void QtFormHost::HideToTray() {
    if (window_ != nullptr) {
        window_->HideToTray();
    }
}

void QtFormHost::Minimize() {
    if (window_ != nullptr) {
        window_->MinimizePlain();
    }
}

void QtFormHost::RunTimer(FormTimer timer, bool running) {
    if (timer == FormTimer::DeviceSettle) {
        running ? deviceSettle_.start() : deviceSettle_.stop();
        return;
    }
    // Any timer other than SpeakerMotion runs the bee timer. Starting one already running does
    // nothing, so its rhythm is not reset, unlike DeviceSettle above.
    QTimer& chosen = timer == FormTimer::SpeakerMotion ? speakerMotion_ : bee_;
    if (!running) {
        chosen.stop();
    } else if (!chosen.isActive()) {
        chosen.start();
    }
}

namespace {

const QString kProfileFilter = QStringLiteral("INI (*.ini)");

std::optional<std::filesystem::path> Chosen(const QString& file) {
    // An empty name is what a cancelled dialog returns.
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

QString FolderText(const std::filesystem::path& folder) {
    return QFile::decodeName(QByteArray::fromStdString(folder.native()));
}

}  // namespace

// The Load dialog goes through the desktop's portal where there is one; the Save dialog is
// Qt's own, as a portal's dialog cannot hold the box.
std::optional<ProfileSaveChoice> QtFormHost::ChooseProfileToSave(
    const std::filesystem::path& folder, std::u16string_view suggestedName,
    std::u16string_view forHeadsetLabel) {
    const QString start = FolderText(folder) + QLatin1Char('/') +
                          QString::fromUtf16(suggestedName.data(), qsizetype(suggestedName.size()));
    QFileDialog dialog(window_, title_, start, kProfileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog is needed so its layout is a QGridLayout that can take the check box; should
    // it not be one, the box is simply left out.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Parented to the dialog, so it is freed with it.
    auto* forHeadset = new QCheckBox(
        QString::fromUtf16(forHeadsetLabel.data(), qsizetype(forHeadsetLabel.size())), &dialog);
    forHeadset->setObjectName(QStringLiteral("ForHeadset"));
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // A new row below the rest, spanning every column.
        grid->addWidget(forHeadset, grid->rowCount(), 0, 1, -1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const auto file = Chosen(dialog.selectedFiles().constFirst());
    if (!file) {
        return std::nullopt;
    }
    // The check box's state is read after exec has returned, while the dialog still exists.
    return ProfileSaveChoice{*file, forHeadset->isChecked()};
}

std::optional<std::filesystem::path> QtFormHost::ChooseProfileToLoad(
    const std::filesystem::path& folder) {
    // The static call may use the platform's native or portal dialog; cancelling gives an empty
    // name and so no path.
    return Chosen(
        QFileDialog::getOpenFileName(window_, title_, FolderText(folder), kProfileFilter));
}

void QtFormHost::ShowLedDialog() {
    // dialogs_ exists only after Attach; before it these calls do nothing and LedDialogShown
    // answers false.
    if (dialogs_) {
        dialogs_->ShowLedDialog();
    }
}

bool QtFormHost::LedDialogShown() const {
    return dialogs_ && dialogs_->LedDialogShown();
}

void QtFormHost::ShowAbout() {
    if (dialogs_) {
        dialogs_->ShowAbout();
    }
}

void QtFormHost::StartWindowDrag() {
    if (window_ != nullptr) {
        window_->StartDrag();
    }
}

}  // namespace vocatra
