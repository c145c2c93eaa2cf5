/*
 * Computes each key's colour as a colour times a level, both worked out from the key's centre and
 * from time scaled by the speed slider. Frame holds the inputs of one frame. colours() first
 * builds the made-up presses for the mode, then calls keyColour() for each key; keyColour() picks
 * the formula by mode and returns the level through its out parameter. The brightness slider
 * multiplies the level, and toRef() clamps the result and packs it as 0x00BBGGRR.
 */
#include "settings/EffectPreview.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr double Tau = 6.283185307179586;

// The effects, by the mode list's index.
enum Effect {
    Static, Rainbow, Wave, Breathing, Spectrum, Reactive, Ripple, Starlight, Raindrop, Snake, Radar,
    Neon, Fireworks, Aurora, Tide, Heartbeat, Crosshair,
};

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb fromRef(uint32_t ref)
{
    return {(ref & 0xFF) / 255.0, ((ref >> 8) & 0xFF) / 255.0, ((ref >> 16) & 0xFF) / 255.0};
}

uint32_t toRef(Rgb colour, double level)
{
    const auto channel = [level](double value) {
        // Each channel is scaled by level, clamped to [0, 1] and rounded, so a product above 1
        // saturates instead of overflowing the byte.
        return uint32_t(std::lround(std::clamp(value * level, 0.0, 1.0) * 255));
    };
    return channel(colour.r) | channel(colour.g) << 8 | channel(colour.b) << 16;
}

double fraction(double value)
{
    return value - std::floor(value);
}

// A fully saturated colour of hue turns (0 red, 1/3 green, 2/3 blue).
Rgb hueColour(double turns)
{
    // Each of six sectors of a turn ramps one channel. For example, turns 0.25 gives sector 1.5,
    // which is case 1 with f 0.5, so {0.5, 1, 0}. fraction() brings negative turns into range.
    const double sector = fraction(turns) * 6;
    const double f = fraction(sector);
    switch (int(sector)) {
    case 0: return {1, f, 0};
    case 1: return {1 - f, 1, 0};
    case 2: return {0, 1, f};
    case 3: return {0, 1 - f, 1};
    case 4: return {f, 0, 1};
    default: return {1, 0, 1 - f};
    }
}

// A number in [0, 1) that looks random but is the same for the same n and salt.
double noise(uint32_t n, uint32_t salt)
{
    uint32_t x = n * 0x9E3779B1u ^ salt * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x / 4294967296.0;
}

// 1 at distance 0, falling to 0 at width.
double peak(double distance, double width)
{
    return std::max(0.0, 1 - std::abs(distance) / width);
}

// A made-up key press: which key, when, and a hue of its own.
struct Press {
    QPointF at;
    double age = 0;  // seconds since the press
    double hue = 0;
};

// The presses of the last `lasting` seconds, rate a second.
std::vector<Press> recentPresses(double t, double rate, double lasting, std::span<const QPointF> keys, uint32_t salt)
{
    std::vector<Press> presses;
    if (keys.empty())
        return presses;
    // Presses fall at n / rate for n = 0, 1, and so on; the loop walks back from the latest until
    // one is as old as lasting. For example, with t 2.0, rate 3 and lasting 0.8, n runs 6, 5, 4
    // with ages 0, 0.33 and 0.67, then stops at n 3 (age 1.0), giving three presses.
    const auto last = int64_t(std::floor(t * rate));
    for (int64_t n = last; n >= 0 && (t - double(n) / rate) < lasting; --n) {
        // noise() with salt picks the key and with salt + 1 the hue, so the same press looks the
        // same in every frame; the min keeps the index below keys.size().
        const auto key = size_t(noise(uint32_t(n), salt) * double(keys.size()));
        presses.push_back({keys[std::min(key, keys.size() - 1)], t - double(n) / rate, noise(uint32_t(n), salt + 1)});
    }
    return presses;
}

class Frame {
public:
    Frame(const PreviewSettings &settings, double seconds, std::span<const QPointF> keys)
        : m_settings(settings), m_t(seconds * settings.speed), m_keys(keys)
    {
        const ModeRecord &record = settings.record;
        m_fixed = fromRef(record.colours[std::min<uint32_t>(record.colourIndex, ModeColourCount - 1)]);
    }

    KeyColors colours() const
    {
        KeyColors colours{};
        const std::vector<Press> presses = pressesOfMode();
        const size_t count = std::min(m_keys.size(), colours.size());
        for (size_t i = 0; i < count; ++i) {
            double level = 0;
            const Rgb colour = keyColour(i, presses, level);
            colours[i] = toRef(colour, level * m_settings.brightness);
        }
        return colours;
    }

private:
    // The mode's colour: a hue when it is colourful, else its chosen colour.
    Rgb colourOf(double hue) const { return m_settings.record.colourful ? hueColour(hue) : m_fixed; }

    std::vector<Press> pressesOfMode() const
    {
        switch (m_settings.mode) {
        // Rate, lasting and salt set how often presses come, how long they stay and which keys
        // they land on. For the four modes that pressed() draws, lasting equals the age at which
        // pressed() fades the mode to zero.
        case Reactive: return recentPresses(m_t, 3, 0.8, m_keys, 11);
        case Ripple: return recentPresses(m_t, 1.5, 1.6, m_keys, 21);
        case Raindrop: return recentPresses(m_t, 4, 1.4, m_keys, 51);
        case Fireworks: return recentPresses(m_t, 2, 1.2, m_keys, 31);
        case Crosshair: return recentPresses(m_t, 1.5, 0.9, m_keys, 41);
        default: return {};
        }
    }

    Rgb keyColour(size_t i, const std::vector<Press> &presses, double &level) const
    {
        const QPointF key = m_keys[i];
        const double x = m_settings.record.direction != 0 ? 1 - key.x() : key.x();
        const double y = key.y();
        const double t = m_t;
        level = 1;
        switch (m_settings.mode) {
        case Static: return colourOf(x);
        case Rainbow: return colourOf((x + y) / 2);
        case Wave:
            // Colourful waves vary the hue at full level; single-colour waves pulse the level
            // between 0.1 and 1 instead.
            level = m_settings.record.colourful ? 1 : 0.55 + 0.45 * std::sin(Tau * (0.8 * x - 0.4 * t));
            return colourOf(0.8 * x - 0.4 * t);
        case Breathing:
            level = 0.5 - 0.5 * std::cos(Tau * t * 0.25);
            // The hue moves on by 0.17 of a turn per breath, so each four-unit cycle (four seconds
            // at speed 1) takes a new colour, and the change falls where the level is 0.
            return colourOf(std::floor(t * 0.25) * 0.17);
        case Spectrum: return colourOf(t * 0.1);
        case Starlight:
            // Each key gets its own phase from noise(i, 7); the fourth power narrows each flash.
            level = std::pow(std::max(0.0, std::sin(Tau * (t * 0.5 + noise(uint32_t(i), 7)))), 4);
            return colourOf(noise(uint32_t(i), 8));
        case Raindrop: return raindrop(x, y, presses, level);
        case Snake: return snake(x, y, level);
        case Radar: {
            const double angle = std::atan2(y - 0.5, x - 0.5) / Tau;
            level = peak(fraction(t * 0.3 - angle), 0.25);
            return colourOf(angle);
        }
        case Neon: return colourOf(0.1 * t + 0.2 * y);
        case Aurora:
            level = 0.6 + 0.4 * std::sin(Tau * (x + 0.5 * y - 0.2 * t));
            return colourOf(0.3 + 0.15 * std::sin(Tau * (0.8 * x + 0.1 * t)) + 0.1 * y);
        case Tide:
            level = 0.5 + 0.5 * std::sin(Tau * (y - 0.3 * t));
            return colourOf(0.55 + 0.1 * y);
        case Heartbeat: {
            const double beat = fraction(t / 1.2);
            level = std::max(peak(beat - 0.05, 0.08), 0.7 * peak(beat - 0.25, 0.08));
            return colourOf(0);
        }
        case Reactive: case Ripple: case Fireworks: case Crosshair: return pressed(x, y, presses, level);
        default: level = 0; return {};
        }
    }

    // A drop falls down the column of its key, with a tail.
    Rgb raindrop(double x, double y, const std::vector<Press> &drops, double &level) const
    {
        level = 0;
        Rgb colour;
        for (const Press &drop : drops) {
            // For example, at age 0.5 the head is at y 0.3; keys up to 0.25 above it light up,
            // fading with distance, but only those within 0.04 of the drop's x.
            const double head = drop.age * 0.8 - 0.1;  // drops fall from above the top row
            const double lit = peak(x - drop.at.x(), 0.04) * (y <= head ? peak(head - y, 0.25) : 0);
            // Where drops overlap, the brightest one wins and gives its hue; pressed() does the
            // same for presses.
            if (lit > level) {
                level = lit;
                colour = colourOf(drop.hue);
            }
        }
        return colour;
    }

    Rgb snake(double x, double y, double &level) const
    {
        // The snake runs along the rows, left to right, top to bottom.
        constexpr double Rows = 6;
        // For example, y 0.4 and x 0.5 give row floor(2.4) = 2, so along = 2.5 / 6 ≈ 0.417 of the
        // whole path.
        const double along = (std::floor(y * Rows) + x) / Rows;
        // The head sits at fraction(0.2 t); behind is how far it has passed this key, wrapped into
        // [0, 1), and keys up to 0.12 behind form the lit tail.
        const double behind = fraction(fraction(m_t * 0.2) - along);
        level = peak(behind, 0.12);
        return colourOf(along);
    }

    // Reactive lights the key pressed, Ripple and Fireworks send a ring out from it, Crosshair
    // lights its row and column; each fades with the press's age.
    Rgb pressed(double x, double y, const std::vector<Press> &presses, double &level) const
    {
        level = 0;
        Rgb colour;
        for (const Press &press : presses) {
            const double dx = x - press.at.x(), dy = y - press.at.y();
            double lit = 0;
            switch (m_settings.mode) {
            case Reactive: lit = std::abs(dx) < 1e-6 && std::abs(dy) < 1e-6 ? 1 - press.age / 0.8 : 0; break;
            // The ring's radius grows by 0.6 per time unit. For example, at age 0.5 keys about 0.3
            // from the press light up, at a level scaled by 1 - 0.5 / 1.6.
            case Ripple: lit = peak(std::hypot(dx, dy) - press.age * 0.6, 0.06) * (1 - press.age / 1.6); break;
            case Fireworks: lit = peak(std::hypot(dx, dy) - press.age * 0.3, 0.08) * (1 - press.age / 1.2); break;
            default: lit = (std::abs(dy) < 0.04 || std::abs(dx) < 0.03 ? 1.0 : 0.0) * (1 - press.age / 0.9); break;
            }
            if (lit > level) {
                level = lit;
                colour = colourOf(press.hue);
            }
        }
        return colour;
    }

    const PreviewSettings &m_settings;
    double m_t;
    std::span<const QPointF> m_keys;
    Rgb m_fixed;
};
}  // namespace

PreviewSettings PreviewSettingsOf(int mode, const ModeRecord &record, bool hasSpeed, bool hasBrightness)
{
    PreviewSettings settings{mode, record};
    if (hasSpeed)
        settings.speed = 0.5 * std::clamp<uint32_t>(record.step, 1, 4);
    if (hasBrightness)
        settings.brightness = (std::clamp<uint32_t>(record.percent, 1, 5) - 1) / 4.0;
    return settings;
}

KeyColors EffectPreviewFrame(const PreviewSettings &settings, double seconds, std::span<const QPointF> keyCentres)
{
    // Modes outside Static..Crosshair return an all-zero frame.
    if (settings.mode < Static || settings.mode > Crosshair)
        return {};
    return Frame(settings, seconds, keyCentres).colours();
}
