// The figure on Qt's paint devices: an SVG read back (its numbers, titles and one polyline per
// trace), a PDF that pdftoppm renders, a PNG whose pixels show the trace and the frame.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/qt_figure.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_resources.hpp"
#include "shell/field_axis.hpp"
#include "shell/figure.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/figure/figure_test_content.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr {
namespace {

using platform::FigureFormat;
using platform::FigureOptions;

std::string render(const FigureContent& content, const FigureOptions& options) {
    const auto bytes = platform::renderFigureFile(
        options, [&](platform::Canvas& canvas) { drawFigure(canvas, content, options); });
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or("");
}

// The point counts of the SVG's polylines, in document order.
std::vector<std::size_t> polylinePointCounts(const std::string& svg) {
    std::vector<std::size_t> counts;
    const std::regex polyline("<polyline[^>]*points=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polyline);
         it != std::sregex_iterator(); ++it) {
        const std::string points = (*it)[1];
        const std::regex pair("[-0-9.]+,[-0-9.]+");
        counts.push_back(static_cast<std::size_t>(std::distance(
            std::sregex_iterator(points.begin(), points.end(), pair), std::sregex_iterator())));
    }
    return counts;
}

bool hasText(const std::string& svg, const std::string& text) {
    return svg.find(">" + text + "</text>") != std::string::npos;
}

TEST(FigureFiles, AnSvgHoldsTheAxisTextsAndOnePolylinePerTrace) {
    const testing::FigureFixtureTraces traces;
    FigureOptions options;
    options.format = FigureFormat::svg;
    options.gScale = true;
    const std::string svg = render(traces.content(), options);
    ASSERT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("width=\"160mm\""), std::string::npos);
    EXPECT_NE(svg.find("height=\"100mm\""), std::string::npos);
    for (const std::string text :
         {"2400", "3000", "4400", "Magnetic field (G)", "g", "2.0", "simulated", "measured"}) {
        EXPECT_TRUE(hasText(svg, text)) << text;
    }
    // Qt writes the y title in runs of text; its end is one of them.
    EXPECT_NE(svg.find("dB (arb. u.)</text>"), std::string::npos);
    const auto counts = polylinePointCounts(svg);
    // The measured and the simulated trace, then the frame.
    ASSERT_GE(counts.size(), 3u);
    EXPECT_EQ(counts[0], 1024u);
    EXPECT_EQ(counts[1], 1024u);
    EXPECT_EQ(counts[2], 5u);
}

TEST(FigureFiles, APdfFigureRendersWithPdftoppm) {
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdftoppm (Debian package poppler-utils) is not installed";
    }
    const testing::FigureFixtureTraces traces;
    FigureOptions options;
    options.format = FigureFormat::pdf;
    const std::string pdf = render(traces.content(), options);
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    testing::ScratchFolder scratch;
    const auto input = scratch.path() / "figure.pdf";
    std::ofstream(input, std::ios::binary) << pdf;
    const std::string command = "pdftoppm -r 60 -png '" + input.string() + "' '" +
                                (scratch.path() / "page").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    QImage page;
    ASSERT_TRUE(page.load(QString::fromStdString((scratch.path() / "page-1.png").string())));
    // 160 x 100 mm at 60 dpi, and red trace pixels on it.
    EXPECT_NEAR(page.width(), 378, 2);
    EXPECT_NEAR(page.height(), 236, 2);
    int red = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
    }
    EXPECT_GT(red, 100);
}

TEST(FigureFiles, APngShowsTheTraceAndTheFrameAtItsResolution) {
    const testing::FigureFixtureTraces traces;
    const FigureContent content = traces.content();
    FigureOptions options;
    options.format = FigureFormat::png;
    options.dpi = 150;
    options.widthMm = 120;
    options.heightMm = 80;
    const std::string png = render(content, options);
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                   static_cast<int>(png.size()), "PNG"));
    EXPECT_EQ(image.width(), 709);  // 120 mm at 150 dpi
    EXPECT_EQ(image.height(), 472);
    EXPECT_NEAR(image.dotsPerMeterX(), 150 / 0.0254, 1);

    const FigureLayout layout = layoutFigure(content, options);
    const double pixelsPerUnit = image.width() / static_cast<double>(layout.page.width);
    const auto pixel = [&](int x, int y) {
        return image.pixelColor(static_cast<int>(x * pixelsPerUnit),
                                static_cast<int>(y * pixelsPerUnit));
    };
    const auto dark = [](QColor c) { return c.lightness() < 200; };
    // The frame's bottom line, and the number tick at 3400 G below it.
    const int midX = (layout.plot.left + layout.plot.right) / 2;
    EXPECT_TRUE(dark(pixel(midX, layout.plot.bottom)));
    const auto tick = std::find_if(layout.ticks.begin(), layout.ticks.end(),
                                   [](const FigureTick& t) { return t.text == "3400"; });
    ASSERT_NE(tick, layout.ticks.end());
    EXPECT_TRUE(dark(pixel(tick->x, layout.plot.bottom + 100)));
    EXPECT_FALSE(dark(pixel(tick->x + 200, layout.plot.bottom + 100)));
    // The simulated trace in red at the points the layout puts it.
    const auto paths = figurePaths(content, layout);
    const auto& simulated = paths.back();
    int hits = 0;
    for (std::size_t i = 0; i < simulated.points.size(); i += 64) {
        bool red = false;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const QColor c =
                    image.pixelColor(static_cast<int>(simulated.points[i].x * pixelsPerUnit) + dx,
                                     static_cast<int>(simulated.points[i].y * pixelsPerUnit) + dy);
                red = red || (c.red() > 150 && c.green() < 120);
            }
        }
        hits += red;
    }
    EXPECT_EQ(hits, 16);
    EXPECT_EQ(pixel(layout.legend.right + 40, layout.legend.bottom + 40), QColor(Qt::white));
}

// The visible "Save..." of the figure panel.
QPushButton* panelSaveButton() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == "Export Figure") {
            for (auto* button : window->findChildren<QPushButton*>()) {
                if (button->text() == "Save...") {
                    return button;
                }
            }
        }
    }
    return nullptr;
}

TEST(FigureFiles, TheWindowExportsItsFigureInProcess) {
    testing::ScratchFolder scratch;
    rhombic::PellionDialog dialog;
    platform::QtHostOptions options;
    int tones = 0;
    options.toneSink = [&tones](int, int) { ++tones; };
    options.onEnd = [] {};
    platform::QtHost host(rhombic::pellionResources(), options);
    host.start(dialog);
    host.click(1);
    const auto path = scratch.path() / "window.pdf";
    host.queueFileAnswer(path.string());
    host.menuCommand(kExportFigureCommand);
    QPushButton* save = panelSaveButton();
    ASSERT_NE(save, nullptr);
    save->click();  // as a person would
    const auto pdf = readWholeFile(path);
    ASSERT_TRUE(pdf.has_value());
    EXPECT_EQ(pdf->substr(0, 5), "%PDF-");
    EXPECT_EQ(tones, 0);

    // Qt's own save dialog lists the three formats; with "PNG" chosen, a name typed without an
    // extension becomes a PNG file.
    host.menuCommand(kExportFigureCommand);
    QStringList filters;
    const QString name = QString::fromStdString((scratch.path() / "chosen").string());
    // Driven as qt_host_test drives it: the name typed, Save pressed; a dialog still open at a
    // later tick is rejected, so that a fault fails the test instead of hanging it.
    QTimer timer;
    bool typed = false;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* edit = chooser == nullptr ? nullptr : chooser->findChild<QLineEdit*>("fileNameEdit");
        if (edit != nullptr && chooser->isVisible()) {
            if (typed) {
                chooser->reject();
                return;
            }
            filters = chooser->nameFilters();
            if (auto* types = chooser->findChild<QComboBox*>("fileTypeCombo");
                types != nullptr && filters.size() == 3) {
                // What a click on the entry sends.
                types->setCurrentIndex(2);
                emit types->activated(2);
                emit types->textActivated(types->itemText(2));
            }
            edit->setText(name);
            typed = true;
            QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
        }
        if (++ticks > 500) {
            timer.stop();
        }
    });
    timer.start(20);
    ASSERT_NE(panelSaveButton(), nullptr);
    panelSaveButton()->click();
    EXPECT_EQ(filters,
              (QStringList{"SVG figure (*.svg)", "PDF figure (*.pdf)", "PNG picture (*.png)"}));
    const auto png = readWholeFile(scratch.path() / "chosen.png");
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->substr(1, 3), "PNG");
}

}  // namespace
}  // namespace epr

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
