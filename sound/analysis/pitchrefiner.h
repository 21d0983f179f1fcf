#pragma once
// Sharpens the detector's whole note into a fractional one: the window is band-passed around the
// note's fundamental, many single periods are measured in the time domain (peak to peak and zero
// crossing to zero crossing) and their mean period becomes the note number.
#include "sound/analysis/signalvector.h"

#include <QObject>

class CPitchRefiner : public QObject
{
    Q_OBJECT
public:
    explicit CPitchRefiner(QObject *parent = nullptr);

    void setSampleRate(float sampleRate) { m_sampleRate = sampleRate; }
    float sampleRate() const { return m_sampleRate; }

    // The refined pitch of the window for the detected note; notes below 1 and windows in which no
    // period can be measured give the note back unchanged.
    float refinePitch(const TFloat32Vect &window, int note);
    float refinePitch(const float *window, int n, int note);

    // Relative standard deviation of the single periods measured by the last refinePitch: well
    // under a hundredth for a steady tone, a tenth and more for noise that only looks pitched.
    float periodSpread() const;
    int periodCount() const { return int(m_periods.size()); }

    // The window band-passed to 0.5 .. 1.5 times the frequency (n samples).
    TFloat32Vect bandPass(const float *window, int n, float lowHz, float highHz) const;
    // First and one-past-last FFT bin of the pass band for a transform of length m.
    void passBand(int m, float lowHz, float highHz, int &first, int &end) const;

signals:
    void SmoothedBuffer(TFloat32Vect smoothBuffer);

private:
    float m_sampleRate = 44100.0f;
    TFloat32Vect m_periods;
};
