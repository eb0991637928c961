// eprsim fit as a user runs it: a measured spectrometer file, the table it prints, the files it
// writes, and one line with status 2 for what cannot be fitted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "tests/support/batch_process.hpp"

namespace epr {
namespace {

const std::string kStrong = EPR_MEASURED_DATA_DIR "/strong1.dsc";

class FitCommand : public epr::testing::BatchProcessTest {};

// One isotropic line fitted to a measured spectrum from three starts: the same line each time,
// within the noise of the spectrum.
TEST_F(FitCommand, FindsTheMeasuredLineFromThreeStarts) {
    for (const char* start :
         {"c1.g=2.010 linewidth=1", "c1.g=2.020 linewidth=3", "c1.g=2.005 linewidth=8"}) {
        SCOPED_TRACE(start);
        const auto outcome = runEprsim("fit corvanel --exp '" + kStrong +
                                       "' --vary c1.g,linewidth --baseline linear --method global"
                                       " --range c1.g=2.0:2.03 --range linewidth=0.2:10 " +
                                       std::string(start));
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        std::istringstream lines(outcome.out);
        std::string name, word, startValue, fitted;
        double g = 0.0;
        double width = 0.0;
        for (double* value : {&g, &width}) {
            lines >> name >> word >> startValue >> word >> fitted;
            std::getline(lines, word);
            *value = std::stod(fitted);
        }
        EXPECT_NEAR(g, 2.01485, 0.0002);
        EXPECT_NEAR(width, 2.93, 0.05);
        const std::size_t percent = outcome.out.find("% of the peak-to-peak");
        ASSERT_NE(percent, std::string::npos) << outcome.out;
        const std::size_t open = outcome.out.rfind('(', percent);
        EXPECT_LT(std::stod(outcome.out.substr(open + 1)), 5.0) << outcome.out;
    }
}

TEST_F(FitCommand, StoresTheBestSimulationAndTheReportWithoutReplacingFiles) {
    const std::string fit = "fit corvanel --exp '" + kStrong +
                            "' --vary c1.g,linewidth c1.g=2.0148 linewidth=3 --baseline linear";
    const auto outcome = runEprsim(fit + " --out best.txt --report report.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string best = file("best.txt");
    EXPECT_EQ(std::count(best.begin(), best.end(), '\n'), 1024);
    EXPECT_NE(file("report.txt").find("correlation:"), std::string::npos);
    const auto again = runEprsim(fit + " --out best.txt");
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("best.txt"), std::string::npos);
}

TEST_F(FitCommand, RefusesWhatCannotBeFittedWithOneLine) {
    const std::string exp = " --exp '" + kStrong + "'";
    // Four points with a field axis: fewer than nine parameters and the scale need.
    write("four.txt", "3370 0\n3380 1\n3390 0\n3400 -1\n");
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"fit corvanel --vary c1.g", "--exp"},
        {"fit corvanel" + exp, "--vary"},
        {"fit corvanel" + exp + " --vary c1.q", "unknown parameter 'c1.q'"},
        {"fit corvanel" + exp + " --vary c1.g --tie linewidth=c1.q", "unknown parameter 'c1.q'"},
        {"fit corvanel" + exp + " --vary c1.n1", "not a continuous parameter"},
        {"fit corvanel" + exp + " --vary c1.g --range c1.g=2.1:2.0", "empty range"},
        {"fit corvanel" + exp + " --vary c1.g --method fast", "bad value for --method"},
        {"fit corvanel" + exp + " --vary c1.g --bootstrap 1", "bad value for --bootstrap"},
        {"fit corvanel" + exp + " --vary c1.g --bootstrap 2.5", "bad value for --bootstrap"},
        {"fit corvanel" + exp + " --vary c1.g --range linewidth=1:2", "not varied"},
        {"fit nothing", "no program 'nothing'"},
        // What a fit cannot vary, by its description's role.
        {"fit brannock" + exp + " --vary plotBlowup --method bobyqa", "display setting"},
        {"fit brannock" + exp + " --vary c1.relativeIntensity", "always holds one value"},
        {"fit brannock" + exp + " --vary c1.metalSpin", "not a continuous parameter"},
        // What takes no part in the spectrum of the record as given.
        {"fit brannock" + exp + " --vary c1.gZ,c2.gZ",
         "c2.gZ belongs to component 2, which is not computed while c2.relativeIntensity is 0"},
        {"fit brannock" + exp + " --vary c1.metalAZ",
         "c1.metalAZ takes no part while c1.metalSpin is 0"},
        {"fit marlinth" + exp + " --vary s2.gX",
         "s2.gX belongs to species 2, which is switched off"},
        {"fit corvanel" + exp + " --vary c3.g", "c3.g belongs to component 3, which is left out"},
        {"fit corvanel" + exp + " --vary c1.a2", "c1.a2 takes no part while c1.n2 is 0"},
        {"fit quellary" + exp + " --vary dValue", "dValue takes part only in the exact model"},
        {"fit brannock" + exp + " --vary c1.metalNuclearG model=exact",
         "c1.metalNuclearG takes no part while c1.metalSpin is 0"},
        // Search ranges the description or the start contradict.
        {"fit corvanel" + exp + " --vary linewidth --range linewidth=-1:10",
         "linewidth: the search range -1 ... 10 reaches beyond what linewidth can be"},
        {"fit corvanel" + exp + " --vary c1.g --range c1.g=2.0:2.01 c1.g=2.02",
         "c1.g: the start 2.01999998 lies outside the search range 2 ... 2.01"},
        {"fit dunmerrow" + exp + " --exp-normal four.txt --vary gParallel",
         "--exp and --exp-normal must hold spectra of one sweep"},
        {"fit pellion" + exp + " --vary thetaSteps", "not a continuous parameter (a count)"},
        // Arguments that contradict themselves.
        {"fit pellion" + exp + " --vary gZ,gY,gZ", "gZ is varied twice"},
        {"fit pellion" + exp + " --vary gZ,gY --tie gZ=gY", "gZ is both varied and tied to gY"},
        {"fit pellion" + exp + " --vary gX --tie gZ=gZ", "gZ is tied to itself"},
        {"fit pellion" + exp + " --vary gX --tie gZ=gY --tie gY=gZ",
         "the ties gZ=gY=gZ form a cycle"},
        {"fit pellion" + exp + " --vary gX --tie gZ=gY --tie gY=widthX --tie widthX=gZ",
         "cannot be tied"},
        {"fit pellion" + exp + " --vary gX --tie gZ=gX --tie gZ=gY", "gZ is tied twice"},
        {"fit pellion" + exp + " --vary gZ --tie thetaSteps=gZ",
         "thetaSteps (a count) cannot be tied to gZ (a g-value)"},
        {"fit pellion" + exp + " --vary gZ,widthZ --tie gY=widthZ",
         "gY (a g-value) cannot be tied to widthZ (a value in gauss)"},
        {"fit pellion" + exp + " --vary gZ --tie widthZ=fieldMin", "cannot be tied"},
        // Points the fit would not see.
        {"fit pellion" + exp + " --vary gZ --include 0:1", "--include 0:1 holds no point"},
        {"fit pellion --exp four.txt --vary gX,gY,gZ,widthX,widthY,widthZ,frequency,fieldMin,"
         "fieldMax",
         "need at least 10 included points; the fit sees 4"},
    };
    for (const auto& c : cases) {
        const auto outcome = runEprsim(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos)
            << c.arguments << ": " << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_EQ(outcome.out.find("fitted"), std::string::npos) << outcome.out;
    }
}

// Without --range a global search looks where the sweep can show the lines, not within a
// quarter of the start: a width of 24 G from a start of 15. A box short of it ends on its bound.
TEST_F(FitCommand, GlobalSearchesTheBoxTheSweepShowsAndMarksAValueOnItsBound) {
    ASSERT_EQ(runEprsim("pellion widthZ=24 --out-xy wide.txt").status, 0);
    const auto free = runEprsim("fit pellion --exp wide.txt --vary widthZ --method global");
    ASSERT_EQ(free.status, 0) << free.err;
    std::istringstream line(free.out);
    std::string name, word, start, fitted, sigma;
    line >> name >> word >> start >> word >> fitted >> sigma;
    EXPECT_NEAR(std::stod(fitted), 24.0, 0.01) << free.out;
    EXPECT_EQ(sigma, "+-") << free.out;

    const auto bounded =
        runEprsim("fit pellion --exp wide.txt --vary widthZ --method global --range widthZ=10:20");
    ASSERT_EQ(bounded.status, 0) << bounded.err;
    EXPECT_NE(bounded.out.find("at bound"), std::string::npos) << bounded.out;
    EXPECT_EQ(bounded.out.find("+-"), std::string::npos) << bounded.out;
}

// Dunmerrow's two modes from one computation: the normal-mode spectrum alone, or both with the
// shared g-value and each its own scale and baseline.
TEST_F(FitCommand, DunmerrowFitsEitherModeOrBoth) {
    ASSERT_EQ(runEprsim("dunmerrow gParallel=8.0 --out-xy modes.txt").status, 0);
    std::istringstream rows(file("modes.txt"));
    std::string heading;
    std::getline(rows, heading);
    std::ostringstream parallel;
    std::ostringstream normal;
    std::string field, first, second;
    for (int i = 0; rows >> field >> first >> second; ++i) {
        parallel << field << " " << 3.0 * std::stod(first) + 0.2 << "\n";
        normal << field << " " << 0.5 * std::stod(second) << "\n";
    }
    write("parallel.txt", parallel.str());
    write("normal.txt", normal.str());
    const auto fitted = [](const std::string& out) {
        std::istringstream line(out);
        std::string name, word, start, value;
        line >> name >> word >> start >> word >> value;
        return std::stod(value);
    };
    const auto alone =
        runEprsim("fit dunmerrow --exp-normal normal.txt --vary gParallel --baseline constant");
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_NEAR(fitted(alone.out), 8.0, 1e-3) << alone.out;

    const auto both = runEprsim(
        "fit dunmerrow --exp parallel.txt --exp-normal normal.txt --vary gParallel "
        "--baseline constant --report both.txt");
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_NEAR(fitted(both.out), 8.0, 1e-4) << both.out;
    const std::string report = file("both.txt");
    // Each file is normalised as it is loaded; each mode keeps a scale of its own.
    EXPECT_NE(report.find("\nparallel: scale="), std::string::npos) << report;
    EXPECT_NE(report.find("\nnormal: scale="), std::string::npos) << report;
}

// A noise-free isotropic Gaussian derivative line computed here, at the fields of its file's
// axis (not through any program's kernel), is fitted to its g within 1e-5, a tenth of a field
// step, by every program that can make the line: their kernels place lines one field step low,
// and the fit compares each point at its own field.
TEST_F(FitCommand, RecoversTheGOfALineAtItsTrueFields) {
    const double g = 2.0023;
    const double halfWidth = 3.0;
    const double centre = 0.714484 * 9500.0 / g;
    std::ostringstream table;
    table << std::setprecision(10);
    for (int i = 0; i < 1024; ++i) {
        const double field = 3300.0 + 200.0 * i / 1023.0;
        const double x = field - centre;
        table << field << " " << -x * std::exp(-std::log(2.0) * (x / halfWidth) * (x / halfWidth))
              << "\n";
    }
    write("line.txt", table.str());
    const std::pair<std::string, std::string> programs[] = {
        {"corvanel", "--vary c1.g,linewidth c1.g=2.003 linewidth=2.5"},
        {"pellion",
         "--vary gZ,widthZ --tie gY=gZ --tie gX=gZ --tie widthY=widthZ --tie widthX=widthZ "
         "gZ=2.003 widthZ=2.5"},
        {"brannock",
         "--vary c1.gZ,c1.widthZ --tie c1.gY=c1.gZ --tie c1.gX=c1.gZ --tie c1.widthY=c1.widthZ "
         "--tie c1.widthX=c1.widthZ c1.gZ=2.003 c1.widthZ=2.5"},
    };
    for (const auto& [program, arguments] : programs) {
        SCOPED_TRACE(program);
        const auto outcome =
            runEprsim("fit " + program + " --exp line.txt frequency=9500 " + arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        std::istringstream lines(outcome.out);
        std::string name, word, start, fitted;
        lines >> name >> word >> start >> word >> fitted;
        EXPECT_NEAR(std::stod(fitted), g, 1e-5) << outcome.out;
    }
}

// Quellary computes its 1024 points over the sweep whatever a measured file holds: a file of
// every second point of its own spectrum is fitted at its own fields, not against the first
// half of the simulation.
TEST_F(FitCommand, AFileOfFewerPointsIsComparedAtItsOwnFields) {
    const std::string spectrum = "twoS=5 rhombicity=0.3333 frequency=9400";
    ASSERT_EQ(runEprsim("quellary " + spectrum + " fieldMin=500 fieldMax=2500 linewidth=20 " +
                        "--out-xy xy.txt")
                  .status,
              0);
    std::istringstream rows(file("xy.txt"));
    std::string line;
    std::getline(rows, line);  // the heading
    std::string everySecond;
    for (int i = 0; std::getline(rows, line); ++i) {
        if (i % 2 == 0) {
            everySecond += line + "\n";
        }
    }
    write("half.txt", everySecond);  // its axis gives the sweep
    const auto outcome = runEprsim("fit quellary --exp half.txt " + spectrum +
                                   " --vary linewidth,gReal linewidth=18 gReal=2.01");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::istringstream lines(outcome.out);
    std::string name, word, start, width, g;
    lines >> name >> word >> start >> word >> width;
    std::getline(lines, word);
    lines >> name >> word >> start >> word >> g;
    EXPECT_NEAR(std::stod(width), 20.0, 0.2) << outcome.out;
    EXPECT_NEAR(std::stod(g), 2.0, 1e-5) << outcome.out;
}

// Two frequencies of one rhombic spectrum: g shared, the widths fitted per spectrum (widthY tied
// to the local widthX), the second
// spectrum's frequency given for it alone (its file has no frequency). The report gives each
// spectrum's rms, noise, weight and linear model.
TEST_F(FitCommand, FitsASetOfSpectraWithSharedAndLocalParameters) {
    ASSERT_EQ(runEprsim("pellion --out-xy x.txt").status, 0);
    ASSERT_EQ(runEprsim("pellion frequency=34000 fieldMin=11000 fieldMax=13000 widthZ=25 widthX=20 "
                        "widthY=20 --out-xy q.txt")
                  .status,
              0);
    const std::string set = "fit pellion --exp x.txt --exp q.txt @2:frequency=34000 ";
    const auto outcome =
        runEprsim(set +
                  "--vary gZ,gX,widthZ,widthX --local widthZ,widthX --tie widthY=widthX "
                  "gZ=2.01 gX=1.99 widthZ=20 widthX=17 widthY=17 --report set.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::istringstream lines(outcome.out);
    std::map<std::string, double> fitted;
    std::string name, word, start, value, rest;
    for (int j = 0; j < 6 && lines >> name >> word >> start >> word >> value; ++j) {
        fitted[name] = std::stod(value);
        std::getline(lines, rest);
    }
    EXPECT_NEAR(fitted["gZ"], 2.05, 1e-5) << outcome.out;
    EXPECT_NEAR(fitted["gX"], 1.90, 1e-5) << outcome.out;
    EXPECT_NEAR(fitted["widthZ@1"], 15.0, 1e-3) << outcome.out;
    EXPECT_NEAR(fitted["widthZ@2"], 25.0, 1e-3) << outcome.out;
    // widthY follows its local leader in each spectrum.
    EXPECT_NEAR(fitted["widthX@1"], 15.0, 1e-3) << outcome.out;
    EXPECT_NEAR(fitted["widthX@2"], 20.0, 1e-3) << outcome.out;
    const std::string report = file("set.txt");
    for (const char* line : {"\nspectrum 1 (x.txt): rms=", "\nspectrum 2 (q.txt): rms=", " weight=",
                             " scale=", "\ncorrelation:"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }

    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {set + "--vary gZ,widthZ --local widthX", "--local widthX names a parameter that is not"},
        {set + "--vary gZ @3:gZ=2", "@3:gZ names spectrum 3; there are 2 (one per --exp)"},
        {set + "--vary gZ @2:gZ=2.1",
         "gZ is shared by the spectra but starts at 2.04999995 in spectrum 1 and at 2.0999999 in "
         "spectrum 2; give it one start or fit it per spectrum (--local gZ)"},
        {set + "--vary gZ,frequency", "frequency is shared by the spectra"},
        {set + "--vary gZ --weight 3=1", "--weight 3=1 names no spectrum (there are 2)"},
        {set + "--vary gZ --weight 2=-1", "a weight is a number above 0"},
        {set + "--vary gZ --weight 2", "bad value for --weight"},
        {set + "--vary gZ --weight 0=1", "spectra are numbered 1, 2, ..."},
        {set + "--vary gZ @x:gZ=2", "spectra are numbered 1, 2, ..."},
        {set + "--vary gZ @2gZ=2", "use @K:NAME=VALUE"},
        {set + "--vary gZ @2:gQ=2", "unknown parameter"},
        {"fit pellion --exp x.txt --vary gZ,widthZ --local widthZ",
         "take a set of spectra (--exp given once per spectrum)"},
        {"fit dunmerrow --exp x.txt --exp q.txt --exp-normal x.txt --vary gParallel",
         "--exp-normal fits a second mode of one spectrum"},
        {set + "--vary gZ --include 3000:3100", "spectrum 2: --include 3000:3100 holds no point"},
    };
    for (const auto& c : cases) {
        const auto refused = runEprsim(c.arguments);
        EXPECT_EQ(refused.status, 2) << c.arguments;
        EXPECT_NE(refused.err.find(c.message), std::string::npos)
            << c.arguments << ": " << refused.err;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_EQ(refused.out.find("fitted"), std::string::npos) << refused.out;
    }
}

}  // namespace
}  // namespace epr
