#include "platform/qt_program.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/frame_rules.hpp"
#include "platform/qt_host.hpp"

namespace epr::platform {

namespace {

bool isUsable(const ProgramResources& resources) {
    return !resources.name.empty() && !resources.dialog.controls.empty() &&
           resources.dialog.width > 0 && resources.dialog.height > 0;
}

}  // namespace

void useOffscreenScreen(ScreenSize screen) {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen != nullptr && *chosen != '\0' && std::string(chosen) != "offscreen") {
        return;
    }
    const QString path = QDir::temp().filePath(
        QString("epr-offscreen-%1x%2.json").arg(screen.width).arg(screen.height));
    // Written under a name of its own, then renamed, so that programs starting at the same
    // time never read a half-written file.
    const QString partial = path + QString(".%1").arg(QCoreApplication::applicationPid());
    QFile file(partial);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QString("{\"windowFrameMargins\": false, \"screens\": [{\"name\": "
                           "\"OffscreenScreen\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": "
                           "%2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                       .arg(screen.width)
                       .arg(screen.height)
                       .toUtf8());
        file.close();
        std::rename(partial.toLocal8Bit().constData(), path.toLocal8Bit().constData());
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

int runProgram(int argc, char** argv, const ProgramResources& resources,
               DialogProcedure& procedure) {
    QApplication application(argc, argv);
    if (!isUsable(resources)) {
        QMessageBox::critical(
            nullptr, QString::fromUtf8(kStartupErrorTitle.data()),
            QString::fromUtf8(resources.startupErrorText.data(),
                              static_cast<qsizetype>(resources.startupErrorText.size())));
        return kExitCode;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    QtHost host(resources);
    host.start(procedure);
    QApplication::exec();
    return kExitCode;
}

}  // namespace epr::platform
