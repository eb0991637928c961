#pragma once

// The two hosts behind one small face, so that one typed test suite runs the same scenarios on
// both: the headless host and the Qt host in offscreen windows.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless_host.hpp"
#include "platform/qt_canvas.hpp"
#include "platform/qt_host.hpp"

namespace epr::platform::testing {

// The plot area the scenarios draw in; both hosts' pictures are compared on it.
inline constexpr int kPictureWidth = 400;
inline constexpr int kPictureHeight = 300;

class HeadlessSide {
  public:
    HeadlessSide(const ProgramResources& resources, DialogProcedure& procedure) : host_(resources) {
        host_.start(procedure);
    }
    DialogHost& host() { return host_; }
    UserInput& input() { return host_; }
    bool running() const { return host_.running(); }
    // The headless picture drawn on a white image, as the screen shows it.
    QImage picture() {
        QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        replay(host_.mainWindowPicture(), canvas);
        return image;
    }
    HeadlessHost& headless() { return host_; }
    std::string statusText() const { return host_.statusText(); }
    UserInput& panelInput(PanelHost& panel) { return dynamic_cast<HeadlessPanel&>(panel); }
    // Work handed to the interface thread is done at once here.
    bool settle(const std::function<bool()>& done) { return done(); }

  private:
    HeadlessHost host_;
};

class QtSide {
  public:
    QtSide(const ProgramResources& resources, DialogProcedure& procedure)
        : host_(resources, options()) {
        host_.start(procedure);
        QCoreApplication::processEvents();
    }
    DialogHost& host() { return host_; }
    UserInput& input() { return host_; }
    bool running() const { return !host_.finished(); }
    QImage picture() { return host_.plotImage().copy(0, 0, kPictureWidth, kPictureHeight); }
    QtHost& qt() { return host_; }
    std::string statusText() const { return host_.statusText(); }
    UserInput& panelInput(PanelHost& panel) { return host_.panelInput(panel); }
    // Runs the event loop until `done` (work from other threads arrives through it).
    bool settle(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

  private:
    static QtHostOptions options() {
        QtHostOptions o;
        o.toneSink = [](int, int) {};
        o.aboutRunner = [](QWidget*) {};
        o.onEnd = [] {};
        return o;
    }
    QtHost host_;
};

}  // namespace epr::platform::testing
