#include <pthread.h>
#include <signal.h>
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <fstream>
#include <memory>

#include "platform/batch_pictures.hpp"
#include "platform/qt_canvas.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"

namespace epr::platform {

namespace {

// The batch prints its own one-line messages; Qt's notes about the offscreen platform would
// only be noise there.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "eprsim: %s\n", message.toLocal8Bit().constData());
    }
}

// Encoded in memory and then written, so that a write the file system refuses (a full disk, a
// file-size limit) is only a failed write: the PNG library's own error path would print a line
// of its own and leak its buffer.
bool save(const QImage& image, const std::filesystem::path& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

std::optional<std::string> renderPicturesInProcess(const ProgramResources& resources,
                                                   DialogProcedure& procedure,
                                                   const Scenario& scenario,
                                                   const PictureRequest& request) {
    std::unique_ptr<QApplication> application;
    if (QApplication::instance() == nullptr) {
        qInstallMessageHandler(quietMessages);
        // Always offscreen, whatever display there is, with a screen of the stated size.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The ending signals wait while the screen's file exists (the application object reads
        // it as it starts, which takes a while in a slow build), so that a run they end never
        // leaves it behind; they take effect once it is gone.
        sigset_t ending;
        sigset_t before;
        sigemptyset(&ending);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&ending, signal);
        }
        pthread_sigmask(SIG_BLOCK, &ending, &before);
        useOffscreenScreen(request.screen);
        static int argc = 1;
        static char name[] = "eprsim";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        forgetOffscreenScreenFile();
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    QtHostOptions options;
    options.toneSink = [](int, int) {};
    options.fileChooser = [](FileDialogKind, FileDialogSettings&, QWidget*) {
        return std::optional<std::string>();
    };
    options.aboutRunner = [](QWidget*) {};
    options.onEnd = [] {};
    QtHost host(resources, options);
    host.start(procedure);
    QCoreApplication::processEvents();
    scenario(host, host);
    QCoreApplication::processEvents();

    if (request.plot) {
        const ScreenSize screen = host.screenSize();
        QImage image(screen.width, screen.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            PainterCanvas canvas(painter);
            procedure.paint(host, canvas);
        }
        if (!save(image, *request.plot)) {
            return "cannot write " + request.plot->string();
        }
    }
    if (request.screenshot && !save(host.screenImage(), *request.screenshot)) {
        return "cannot write " + request.screenshot->string();
    }
    return std::nullopt;
}

}  // namespace

}  // namespace epr::platform

// The module's one entry point, found by name when the batch command loads the module.
extern "C" [[gnu::visibility("default")]] bool eprRenderPictures(
    const epr::platform::ProgramResources* resources, epr::platform::DialogProcedure* procedure,
    const epr::platform::Scenario* scenario, const epr::platform::PictureRequest* request,
    std::string* failure) {
    const auto result =
        epr::platform::renderPicturesInProcess(*resources, *procedure, *scenario, *request);
    if (result) {
        *failure = *result;
    }
    return !result.has_value();
}
