#pragma once
// What the keyboard picture shows while a lighting mode other than Custom is chosen: an
// approximation of the keyboard's effect, computed frame by frame from the mode, its colours and
// the two sliders. The keyboard draws its effects itself; this only gives the user an idea of
// the mode before applying it. The modes that answer key presses show presses made up at
// random (the same ones for the same time, so that frames can be compared).
#include "settings/LightingModel.h"

#include <QPointF>
#include <span>

struct PreviewSettings {
    int mode = 0;            // 0..16; Custom and other values show no effect
    ModeRecord record{};     // the mode's colours, direction and colourful value
    double speed = 1.0;      // 0.5 .. 2: the speed slider's 1..4, 1 when the mode has no slider
    double brightness = 1.0; // 0 .. 1: the brightness slider's 0 %..100 %, 1 when it has none
};

// The settings of mode as the lighting panel shows it: record with the slider positions step
// (1..4) and percent (1..5) where the mode offers those sliders.
PreviewSettings PreviewSettingsOf(int mode, const ModeRecord &record, bool hasSpeed, bool hasBrightness);

// The colour of each key (0x00BBGGRR; 0 = dark) seconds into the preview. keyCentres holds the
// centre of each layout key scaled to 0..1 across the picture; keys past it stay 0.
KeyColors EffectPreviewFrame(const PreviewSettings &settings, double seconds, std::span<const QPointF> keyCentres);
