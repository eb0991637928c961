/*
 * Covers loading a measured spectrum into the Pellion dialog and storing a simulated one. Each
 * test writes small files into a scratch folder, queues the answer that the file dialog is to
 * give, and clicks the button; the answer must be queued first, because the click is what opens
 * the dialog. Results are read from the record, the painted lines, the stored files and the host's
 * tones and repaints. Loading also sets the point count, which later simulations and traces
 * follow.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "pellion_fixture.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::rhombic {
namespace {

namespace fs = std::filesystem;
using platform::RecordedTone;
using testing::PellionFixture;

const RecordedTone kErrorTone{40, 20};

class PellionFiles : public PellionFixture {
  protected:
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // its path is returned. Binary mode leaves the line ends as given.
    std::string write(const std::string& name, const std::string& content) {
        const fs::path path = directory / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    // Gives count lines that climb by 1 from start and begin again after seven: numbers(10) holds
    // 0 to 6 and then 0, 1, 2. A count of 0 gives an empty text.
    static std::string numbers(int count, float start = 0.0f) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += std::to_string(start + static_cast<float>(i % 7)) + "\n";
        }
        return text;
    }
    // An answer without a value stands for a cancelled dialog.
    void getExpFile(std::optional<std::string> answer) {
        host.queueFileAnswer(std::move(answer));
        host.click(kGetExpFile);
    }

    epr::testing::ScratchFolder scratch;
    // Refers into scratch, so scratch has to be declared, and thereby built, before it.
    const std::filesystem::path& directory = scratch.path();
};

// The rows mark where a file is accepted. A text that simply ends passes with 10 values but not
// with 3. At a bad line, 20 values before it are too few, while 30 are kept and the lines after it
// ignored. Cancelling is the one case with both a tone and a repaint.
TEST_F(PellionFiles, GetExpFileFollowsTheFailureTable) {
    struct Row {
        const char* situation;
        std::optional<std::string> content;  // nothing: the dialog is cancelled
        bool missingFile;
        bool tone;
        bool repaint;
        int pointCount;  // afterwards
    };
    const Row rows[] = {
        {"open dialog cancelled", std::nullopt, false, true, true, 1024},
        {"file cannot be opened", "", true, true, false, 1024},
        {"heading line before any value", "Field Intensity\n" + numbers(40), false, true, false,
         1024},
        {"bad line after 20 values", numbers(20) + "end\n", false, true, false, 1024},
        {"fewer than 4 values", "1\n2\n3\n", false, true, false, 1024},
        {"bad line after 30 values", numbers(30) + "end\n" + numbers(5), false, false, true, 30},
        {"10 values and nothing else", numbers(10), false, false, true, 10},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        // Put back for every row, since an accepted file changes the count and the refused rows
        // must show that they leave it alone.
        record().sweep.pointCount = 1024;
        const std::size_t tonesBefore = host.tones().size();
        const int repaintsBefore = host.repaintRequests();
        std::optional<std::string> answer;
        if (row.content) {
            const std::string name = "case" + std::to_string(index++) + ".txt";
            // For the missing file only a path is made up and nothing is written, so opening it
            // fails.
            answer = row.missingFile ? (directory / name).string() : write(name, *row.content);
        }
        getExpFile(answer);
        // The host's log grows over all rows, so each row is judged by the difference it makes.
        EXPECT_EQ(host.tones().size() - tonesBefore, row.tone ? 1u : 0u);
        if (row.tone) {
            EXPECT_EQ(host.tones().back(), kErrorTone);
        }
        EXPECT_EQ(host.repaintRequests() - repaintsBefore, row.repaint ? 1 : 0);
        EXPECT_EQ(record().sweep.pointCount, row.pointCount);
    }
}

TEST_F(PellionFiles, AcceptedSpectrumIsOffsetNormalisedAndDrawnInGreen) {
    // Lowest 5 and highest 7 give amplitude 2, and the second value becomes (6 - 5) / 2 = 0.5.
    getExpFile(write("five.txt", "5\n6\n7\n7\n5\n"));
    EXPECT_EQ(record().sweep.pointCount, 5);
    EXPECT_FLOAT_EQ(record().experimentalTrace.amplitude, 2.0f);
    EXPECT_FLOAT_EQ(record().experimentalTrace.point(2), 0.5f);
    auto lines = paintedPolylines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].pen.colour, (platform::Colour{0, 255, 0}));
    EXPECT_EQ(lines[2].points.size(), 5u);  // the move and four lines

    // A refused file leaves the spectrum on the screen as it was.
    getExpFile(write("bad.txt", "x\n"));
    EXPECT_FLOAT_EQ(record().experimentalTrace.amplitude, 2.0f);
    EXPECT_EQ(paintedPolylines().size(), 3u);

    // The open dialog takes a name without extension as it is.
    getExpFile(write("plain", "1\n2\n3\n5\n"));
    EXPECT_EQ(record().sweep.pointCount, 4);
    EXPECT_FLOAT_EQ(record().experimentalTrace.amplitude, 4.0f);
    EXPECT_EQ(dialog.fileDialogSettings().fileName, (directory / "plain").string());

    // All values equal: accepted, amplitude 0, not drawn.
    getExpFile(write("flat.txt", numbers(0) + "3\n3\n3\n3\n3\n3\n"));
    EXPECT_EQ(record().sweep.pointCount, 6);
    EXPECT_EQ(record().experimentalTrace.amplitude, 0.0f);
    EXPECT_EQ(paintedPolylines().size(), 2u);
}

// The loaded file decides the length for everything after it: the simulation drops from 1024
// points to 500, so that both traces share one field axis.
TEST_F(PellionFiles, A500PointFileMakesTheNextSimulationAndEveryTrace500PointsLong) {
    getExpFile(write("sample.txt", numbers(500)));
    host.click(1);
    const auto lines = paintedPolylines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].points.size(), 500u);
    EXPECT_EQ(lines[2].points.size(), 500u);
    EXPECT_GT(record().simulatedTrace.amplitude, 0.0f);
    // The file dialog offers the last chosen name next time.
    host.click(kStoreSimFile);
    EXPECT_EQ(host.fileDialogs().back().kind, platform::FileDialogKind::save);
    EXPECT_EQ(host.fileDialogs().back().settings.fileName, (directory / "sample.txt").string());
    EXPECT_EQ(host.fileDialogs().back().settings.defaultExtension, "txt");
}

TEST_F(PellionFiles, StoreWritesPointCountLinesAndNeverReplacesAFile) {
    host.click(1);
    // Taken after the simulation, whose own repaint must not count against storing.
    const int repaints = host.repaintRequests();

    host.queueFileAnswer((directory / "sim").string());  // the default extension is added
    host.click(kStoreSimFile);
    EXPECT_TRUE(host.tones().empty());
    const auto stored = readWholeFile(directory / "sim.txt");
    ASSERT_TRUE(stored.has_value());
    // Each line takes 9 bytes, 7 for the value and 2 for "\r\n", so 1024 lines make 9216 bytes.
    EXPECT_EQ(stored->size(), 1024u * 9u);
    EXPECT_EQ(stored->substr(0, 9), spectrumValueText(record().simulatedTrace.point(1)) + "\r\n");

    // The save dialog refuses an existing name and stays open for another; files are never
    // replaced.
    const std::string existing = write("old.txt", "keep me\n");
    // Both answers go to the same dialog: the first is turned down with a message, the second is
    // accepted, and therefore no tone sounds.
    host.queueFileAnswer(existing);
    host.queueFileAnswer((directory / "other.txt").string());
    host.click(kStoreSimFile);
    EXPECT_TRUE(host.tones().empty());
    EXPECT_EQ(readWholeFile(existing), "keep me\n");
    EXPECT_TRUE(readWholeFile(directory / "other.txt").has_value());
    ASSERT_EQ(host.fileDialogs().back().messages.size(), 1u);
    EXPECT_NE(host.fileDialogs().back().messages[0].find("\"old.txt\" exists"), std::string::npos);

    host.queueFileAnswer(std::nullopt);  // cancelled
    host.click(kStoreSimFile);
    host.queueFileAnswer((directory / "no-such-folder" / "x.txt").string());
    host.click(kStoreSimFile);
    // One tone for the cancelled dialog and one for the folder that does not exist; the stores
    // before them gave none.
    EXPECT_EQ(host.tones().size(), 2u);
    EXPECT_EQ(host.repaintRequests(), repaints);  // storing never repaints
}

}  // namespace
}  // namespace epr::rhombic
