#include "app/TrayIcon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>

#include "app/PopupWatch.h"
#include "app/StatusNotifierItem.h"
#include "app/WebSite.h"
#include "mainwindow/ImageLists.h"

namespace korvane {

TrayIcon::TrayIcon(QObject* parent, Clock clock)
    : QObject(parent), clock_(std::move(clock)), menu_(std::make_unique<QMenu>()) {
    if (!clock_) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        clock_ = [started] { return started->elapsed(); };
    }
    setObjectName(QStringLiteral("Form2"));
    menu_->setObjectName(QStringLiteral("PopupMenu1"));

    open1_ = addItem(menu_.get(), QStringLiteral("Open1"), tr("&Open"),
                     [this] { emit openRequested(); });
    open1_->setEnabled(false);
    undo_ = addItem(menu_.get(), QStringLiteral("mnuUndoClean"), tr("&Undo Last Clean"),
                    [this] { emit undoLastCleanRequested(); });
    undo_->setEnabled(false);
    connect(menu_.get(), &QMenu::aboutToShow, this, &TrayIcon::menuShowing);
    addItem(menu_.get(), QStringLiteral("mnuHistory"), tr("H&istory..."),
            [this] { emit historyRequested(); });
    menu_->addSeparator()->setObjectName(QStringLiteral("N5"));

    QMenu* help = menu_->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("Help1Menu"));
    help->menuAction()->setObjectName(QStringLiteral("Help1"));
    addItem(help, QStringLiteral("G1"), tr("&Getting Started"),
            [this] { emit helpTopicRequested(QStringLiteral("Getting_Started")); });
    addItem(help, QStringLiteral("N2"), tr("&How to use Korvane"),
            [this] { emit helpTopicRequested(QStringLiteral("Operation")); });
    addItem(help, QStringLiteral("T1"), tr("&Technical Support"),
            [this] { emit webPageRequested(QLatin1String(kSupportPage)); });

    QMenu* web = menu_->addMenu(tr("&Vantrel on the Web..."));
    web->setObjectName(QStringLiteral("VantrelontheWeb1Menu"));
    web->menuAction()->setObjectName(QStringLiteral("VantrelontheWeb1"));
    const struct {
        const char* name;
        QString caption;
        const char* path;
    } webItems[] = {
        {"M1", mainSiteCaption(), kHomePage},
        {"U1", tr("&Upgrade Korvane"), kUpgradePage},
        {"N6", tr("&Other Products"), kProductsPage},
        {"N7", tr("&Technical Support"), kSupportPage},
    };
    for (const auto& entry : webItems) {
        const QString path = QLatin1String(entry.path);
        addItem(web, QLatin1String(entry.name), entry.caption,
                [this, path] { emit webPageRequested(path); });
    }

    menu_->addSeparator()->setObjectName(QStringLiteral("N1"));
    addItem(menu_.get(), QStringLiteral("mnuClose"), tr("&Exit"), [this] { emit exitRequested(); });

    const QIcon applicationIcon = ImageLists::applicationIcon();
    const QString toolTip = QString::fromLatin1(kToolTip);
    item_ = new StatusNotifierItem(*menu_, applicationIcon, toolTip, this);
    connect(item_, &StatusNotifierItem::activated, this, &TrayIcon::doubleClicked);
    // Only a host's opening counts: Qt opens the menu on the right button alone, where a
    // quick press, drag and release onto an item is a choice.
    connect(item_, &StatusNotifierItem::menuOpened, this, &TrayIcon::menuOpened);
    // Hosts that keep the menu they drew say nothing when they open it again: on X11 the
    // menu's window being mapped tells it.
    connect(new PopupWatch(this), &PopupWatch::popupShown, this, [this] {
        if (docked_ == TrayArea::StatusNotifier) {
            menuOpened();
        }
    });

    // Asked right before Qt asks the same question for its first tray icon of the run.
    x11Usable_ = !statusNotifierHostRegistered();
    icon_ = new QSystemTrayIcon(this);
    icon_->setObjectName(QStringLiteral("TrayIcon1"));
    icon_->setIcon(applicationIcon);
    icon_->setToolTip(toolTip);
    icon_->setContextMenu(menu_.get());
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // An X11 tray reports every single click as a Trigger: only a double click
                // opens the window there.
                if (reason == QSystemTrayIcon::DoubleClick) {
                    emit doubleClicked();
                }
            });
}

TrayIcon::~TrayIcon() {
    dock(TrayArea::None);
}

QAction* TrayIcon::addItem(QMenu* menu, const QString& name, const QString& caption,
                           std::function<void()> chosen) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, chosen = std::move(chosen)] {
        if (choiceCounts()) {
            chosen();
        }
    });
    return action;
}

void TrayIcon::menuOpened() {
    menuOpenedAt_ = clock_();
    emit menuShowing();
}

void TrayIcon::setUndoEnabled(bool enabled) {
    undo_->setEnabled(enabled);
}

bool TrayIcon::choiceCounts() const {
    // Hosts that open the menu on a left click put the second click of a double click on
    // the icon onto whatever item lies under the mouse, "&Exit" among them.
    return !menuOpenedAt_ || clock_() - *menuOpenedAt_ >= QApplication::doubleClickInterval();
}

QAction* TrayIcon::item(const QString& name) const {
    return menu_->findChild<QAction*>(name);
}

void TrayIcon::setOpenEnabled(bool enabled) {
    open1_->setEnabled(enabled);
}

bool TrayIcon::openEnabled() const {
    return open1_->isEnabled();
}

void TrayIcon::dock(TrayArea area) {
    if (area == TrayArea::X11 && !x11Usable_) {
        area = TrayArea::None;
    }
    if (area == TrayArea::StatusNotifier && !item_->show()) {
        area = TrayArea::None;
    }
    if (area != TrayArea::StatusNotifier) {
        item_->hide();
    }
    icon_->setVisible(area == TrayArea::X11);
    docked_ = area;
}

}  // namespace korvane
