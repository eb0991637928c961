#include "platform/qt_program.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/frame_rules.hpp"
#include "platform/qt_end_signals.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_settings.hpp"

namespace epr::platform {

namespace {

bool isUsable(const ProgramResources& resources) {
    return !resources.name.empty() && !resources.dialog.controls.empty() &&
           resources.dialog.width > 0 && resources.dialog.height > 0;
}

}  // namespace

bool openCommandLineFile(QtHost& host, const DialogProcedure& procedure,
                         const std::vector<std::string>& arguments) {
    const int button = procedure.openFileCommand();
    if (button == 0) {
        return false;
    }
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].empty() && arguments[i].front() != '-') {
            host.queueFileAnswer(arguments[i]);
            host.click(button);
            return true;
        }
    }
    return false;
}

namespace {

// A file of this process's own, so that programs starting at the same time never read one
// another's or a half-written one.
const std::string& offscreenScreenFile() {
    static const std::string path =
        QDir::temp()
            .filePath(QString("epr-offscreen-%1.json").arg(QCoreApplication::applicationPid()))
            .toStdString();
    return path;
}

}  // namespace

void forgetOffscreenScreenFile() {
    std::remove(offscreenScreenFile().c_str());
}

void useOffscreenScreen(ScreenSize screen) {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen != nullptr && *chosen != '\0' && std::string(chosen) != "offscreen") {
        return;
    }
    // The platform reads the file once; it goes when the process ends, or before.
    const std::string& path = offscreenScreenFile();
    static const bool removedAtExit = [] {
        std::atexit(forgetOffscreenScreenFile);
        return true;
    }();
    (void)removedAtExit;
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QString("{\"windowFrameMargins\": false, \"screens\": [{\"name\": "
                           "\"OffscreenScreen\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": "
                           "%2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                       .arg(screen.width)
                       .arg(screen.height)
                       .toUtf8());
        file.close();
        qputenv("QT_QPA_PLATFORM",
                ("offscreen:configfile=" + QString::fromStdString(path)).toUtf8());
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
    // --no-settings: a window from the defaults, the user's settings file neither read nor
    // written.
    QtHostOptions options;
    if (!QApplication::arguments().contains("--no-settings")) {
        options.settings = userSettings(resources.name);
    }
    QtHost host(resources, options);
    const EndOnSignals endOnSignals(host);
    host.start(procedure);
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments()) {
        arguments.push_back(argument.toStdString());
    }
    openCommandLineFile(host, procedure, arguments);
    QApplication::exec();
    return kExitCode;
}

}  // namespace epr::platform
