#include "hyperfine/metal_lines.hpp"

#include <cmath>

namespace epr::hyperfine {

namespace {

double square(double v) {
    return v * v;
}

bool isFinite(float v) {
    return std::isfinite(v);
}

}  // namespace

PassTerms passTerms(const ComponentParameters& c, const IsotopePass& pass, float frequency) {
    PassTerms t;
    t.gX2 = square(c.gX);
    t.gY2 = square(c.gY);
    t.gZ2 = square(c.gZ);
    t.widthX = square(c.widthX * t.gX2);
    t.widthY = square(c.widthY * t.gY2);
    t.widthZ = square(c.widthZ * t.gZ2);
    t.ligandX = square(c.ligandAX * t.gX2);
    t.ligandY = square(c.ligandAY * t.gY2);
    t.ligandZ = square(c.ligandAZ * t.gZ2);
    t.extraX = square(c.extraAX * t.gX2);
    t.extraY = square(c.extraAY * t.gY2);
    t.extraZ = square(c.extraAZ * t.gZ2);
    const double aX2 = square(pass.metalAX);
    const double aY2 = square(pass.metalAY);
    const double aZ2 = square(pass.metalAZ);
    t.firstX = aX2 * square(t.gX2);
    t.firstY = aY2 * square(t.gY2);
    t.firstZ = aZ2 * square(t.gZ2);
    t.quadX = aX2 * t.gX2;
    t.quadY = aY2 * t.gY2;
    t.quadZ = aZ2 * t.gZ2;
    t.quarticX = square(aX2) * t.gX2 * square(t.gX2);
    t.quarticY = square(aY2) * t.gY2 * square(t.gY2);
    t.quarticZ = square(aZ2) * t.gZ2 * square(t.gZ2);
    t.spin = pass.metalSpin;
    t.passWeight = pass.weight;
    t.resonanceOfG1 = kResonanceConstant * frequency;
    // Spins beyond what the spin fields hold give no metal lines at all.
    const bool usableSpin = pass.metalSpin >= 0.0f && pass.metalSpin <= kMaxSpin;
    t.metalLineCount = usableSpin ? static_cast<int>(2.0f * pass.metalSpin + 1.0f) : 0;
    for (int l = 0; l < t.metalLineCount; ++l) {
        const auto index = static_cast<std::size_t>(l);
        const double mI = t.spin - l;
        // The lowest-field line (mI = -I) has the factor 1: W0 is its width.
        const auto factor = [&](float b, float cq) {
            return 1.0 + b * (mI + t.spin) + cq * (square(mI) - square(t.spin));
        };
        t.mI[index] = mI;
        t.lineWidthX[index] = square(factor(c.asymBX, c.asymCX) * c.widthX * t.gX2);
        t.lineWidthY[index] = square(factor(c.asymBY, c.asymCY) * c.widthY * t.gY2);
        t.lineWidthZ[index] = square(factor(c.asymBZ, c.asymCZ) * c.widthZ * t.gZ2);
    }
    return t;
}

OrientationLines orientationLines(const PassTerms& t, const Orientation& o) {
    OrientationLines result;
    const double lx = o.lx;
    const double ly = o.ly;
    const double lz = o.lz;
    const double g2 = t.gX2 * lx + t.gY2 * ly + t.gZ2 * lz;
    if (!(g2 > 0.0) || !std::isfinite(g2)) {
        return result;
    }
    const double g = std::sqrt(g2);
    const double weight = ((t.gX2 - square(t.gX2) * lx / g2) + (t.gY2 - square(t.gY2) * ly / g2) +
                           (t.gZ2 - square(t.gZ2) * lz / g2)) /
                          g;
    MultipletSplitting& s = result.splitting;
    s.transitionWeight = static_cast<float>(weight);
    s.passWeight = t.passWeight;
    s.metalLineCount = t.metalLineCount;
    s.ligandSplitting =
        static_cast<float>(std::sqrt(t.ligandX * lx + t.ligandY * ly + t.ligandZ * lz) / g2);
    s.extraSplitting =
        static_cast<float>(std::sqrt(t.extraX * lx + t.extraY * ly + t.extraZ * lz) / g2);
    const double b0 = t.resonanceOfG1 / g;
    if (!isFinite(s.transitionWeight) || !isFinite(s.ligandSplitting) ||
        !isFinite(s.extraSplitting) || !std::isfinite(b0)) {
        return result;
    }
    const auto addLine = [&](double centre, double halfWidth) {
        const MetalLine line{static_cast<float>(centre), static_cast<float>(halfWidth)};
        if (isFinite(line.centre) && isFinite(line.halfWidth)) {
            result.lines[static_cast<std::size_t>(result.count++)] = line;
        }
    };

    if (t.metalLineCount == 1) {
        // The added 1 gauss^2 keeps the unsplit line at least 1 gauss wide.
        addLine(b0, std::sqrt((t.widthX * lx + t.widthY * ly + t.widthZ * lz) / (g2 * g2) + 1.0));
        return result;
    }
    if (t.metalLineCount < 1) {
        return result;
    }
    const double g6 = g2 * g2 * g2;
    const double k = std::sqrt(t.firstX * lx + t.firstY * ly + t.firstZ * lz) / g2;
    const double q = (t.quadX * lx + t.quadY * ly + t.quadZ * lz) / g2;
    double x1 = 0.0;
    double x2 = 0.0;
    // q is 0 only without any metal splitting (g_z = 0 and A_x = A_y = 0); the lines are then
    // first order.
    if (q > 0.0) {
        x1 = (t.quarticX * lx + t.quarticY * ly + t.quarticZ * lz - g6 * square(q)) / (g6 * q);
        const double gxl = t.gX2 * lx;
        const double gyl = t.gY2 * ly;
        const double gzl = t.gZ2 * lz;
        x2 = ((gxl + gyl) * t.quadX * t.quadY + (gxl + gzl) * t.quadX * t.quadZ +
              (gzl + gyl) * t.quadZ * t.quadY) /
             (2.0 * g6 * q);
    }
    const double spinTerm = t.spin * (t.spin + 1.0);
    for (int l = 0; l < t.metalLineCount; ++l) {
        const auto index = static_cast<std::size_t>(l);
        const double mI = t.mI[index];
        const double halfWidth = std::sqrt(t.lineWidthX[index] * lx + t.lineWidthY[index] * ly +
                                           t.lineWidthZ[index] * lz) /
                                 g2;
        const double a = b0 + mI * k;
        const double discriminant =
            square(a) - 2.0 * (square(mI) * x1 + (spinTerm - square(mI)) * x2);
        // No real centre: the line adds nothing.
        if (discriminant >= 0.0) {
            addLine(0.5 * (a + std::sqrt(discriminant)), halfWidth);
        }
    }
    return result;
}

}  // namespace epr::hyperfine
