/*
 * Builds one-second test tones on demand with external command-line tools, keyed by the format
 * names in a fixed table. `audioFormats` lists each format with its file suffix, the tool that
 * makes it, the kind detection is expected to report and whether it is lossless. `makeTone` takes
 * one of those names and runs the matching tool chain in the given temporary folder. `audioFormat`
 * looks a name back up in the same table. Both Ogg formats are made in two steps: sox first writes
 * a 16-bit WAV, which the encoder then reads.
 */
#pragma once
// One second of a 440 Hz tone at half scale (ffmpeg's sine source is at 1/8, hence its volume 4), mono, 44100 Hz, in every format the program plays, made
// at test time by sox, oggenc, opusenc and ffmpeg.
#include "wavetestutil.h"

namespace wavetest {

struct AudioFormat {
    const char *name;
    const char *suffix;
    const char *tool;
    int kind;       // what detection answers (7: only the system decoder's second call opens it)
    bool lossless;  // whether encode converts it
};

inline const QList<AudioFormat> &audioFormats()
{
    // Built once on first call and kept for the rest of the program. `audioFormat` returns
    // pointers into this list, so those pointers stay valid. Rows whose kind is pfUnknown are
    // formats that detection is expected not to name.
    static const QList<AudioFormat> formats = {
        {"wave 8", "wav", "sox", pfWave, true},
        {"wave 16", "wav", "sox", pfWave, true},
        {"wave 24", "wav", "sox", pfWave, true},
        {"wave float", "wav", "sox", pfWave, true},
        {"ogg vorbis", "ogg", "oggenc", pfOggVorbis, false},
        {"ogg opus", "opus", "opusenc", pfOggOpus, false},
        {"mp3", "mp3", "ffmpeg", pfMp3, false},
        {"mp3 with id3", "mp3", "ffmpeg", pfUnknown, false},
        {"aiff", "aiff", "sox", pfUnknown, true},
        {"caf", "caf", "sox", pfUnknown, true},
        {"flac", "flac", "sox", pfUnknown, true},
        {"m4a aac", "m4a", "ffmpeg", pfMp4Audio, false},
        {"m4a apple lossless", "m4a", "ffmpeg", pfAppleLossless, true},
        {"aac stream", "aac", "ffmpeg", pfUnknown, false},
        {"mp4 aac", "mp4", "ffmpeg", pfUnknown, false},
    };
    return formats;
}

// Makes the tone in a format (by its name in audioFormats) in the folder; the file's path, or an
// empty text with the tool's complaint in error.
inline QString makeTone(const QTemporaryDir &dir, const QString &format, QString *error)
{
    // The file name is the format name with spaces turned into underscores. For example, "mp3 with
    // id3" becomes mp3_with_id3.mp3. This keeps "wave 8" and "wave 16" from writing the same file
    // in a shared folder.
    const QString base = dir.filePath(QString(format).replace(QLatin1Char(' '), QLatin1Char('_')));
    const QStringList soxTone = {"synth", "1", "sine", "440", "vol", "0.5"};
    const QStringList soxIn = {"-D", "-n", "-r", "44100", "-c", "1"};
    const QStringList ffIn = {"-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                              "sine=frequency=440:sample_rate=44100:duration=1", "-af", "volume=4", "-ac", "1"};
    QString out;
    bool ok = false;
    // `out` is assigned inside the argument list of the branch that matches. An unknown name
    // matches no branch, so `ok` stays false and the function returns an empty string.
    if (format == "wave 8")
        ok = run("sox", soxIn + QStringList{"-e", "unsigned-integer", "-b", "8", out = base + ".wav"} + soxTone, error);
    else if (format == "wave 16")
        ok = run("sox", soxIn + QStringList{"-b", "16", out = base + ".wav"} + soxTone, error);
    else if (format == "wave 24")
        ok = run("sox", soxIn + QStringList{"-b", "24", out = base + ".wav"} + soxTone, error);
    else if (format == "wave float")
        ok = run("sox", soxIn + QStringList{"-e", "floating-point", "-b", "32", out = base + ".wav"} + soxTone, error);
    else if (format == "ogg vorbis")
        ok = run("sox", soxIn + QStringList{"-b", "16", base + ".wav"} + soxTone, error)
             && run("oggenc", {"-Q", "-o", out = base + ".ogg", base + ".wav"}, error);
    else if (format == "ogg opus")
        ok = run("sox", soxIn + QStringList{"-b", "16", base + ".wav"} + soxTone, error)
             && run("opusenc", {"--quiet", base + ".wav", out = base + ".opus"}, error);
    else if (format == "mp3")
        ok = run("ffmpeg", ffIn + QStringList{"-c:a", "libmp3lame", "-id3v2_version", "0", out = base + ".mp3"}, error);
    else if (format == "mp3 with id3")
        ok = run("ffmpeg", ffIn + QStringList{"-c:a", "libmp3lame", out = base + ".mp3"}, error);
    else if (format == "aiff")
        ok = run("sox", soxIn + QStringList{"-b", "16", out = base + ".aiff"} + soxTone, error);
    else if (format == "caf")
        ok = run("sox", soxIn + QStringList{"-b", "16", out = base + ".caf"} + soxTone, error);
    else if (format == "flac")
        ok = run("sox", soxIn + QStringList{"-b", "16", out = base + ".flac"} + soxTone, error);
    else if (format == "m4a aac")
        ok = run("ffmpeg", ffIn + QStringList{"-c:a", "aac", out = base + ".m4a"}, error);
    else if (format == "m4a apple lossless")
        ok = run("ffmpeg", ffIn + QStringList{"-c:a", "alac", out = base + ".m4a"}, error);
    else if (format == "aac stream")
        ok = run("ffmpeg", ffIn + QStringList{"-c:a", "aac", out = base + ".aac"}, error);
    else if (format == "mp4 aac")
        ok = run("ffmpeg", ffIn + QStringList{"-c:a", "aac", out = base + ".mp4"}, error);
    return ok ? out : QString();
}

// Linear search for an exact, case-sensitive match on the name. Returns nullptr for a name the
// table lacks.
inline const AudioFormat *audioFormat(const QString &name)
{
    for (const AudioFormat &f : audioFormats())
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

} // namespace wavetest
