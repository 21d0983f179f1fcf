#pragma once
// The MP4 and AAC audio decoder, a module of its own that the program loads the first time it opens
// such a file: its FFmpeg libraries (some eighty shared objects) would otherwise be loaded, at a cost of
// about a quarter of a second, on every start. Plain C entry points, so that program and module share
// nothing but these types.
#include <cstdint>

#define VELNOR_AV_API_VERSION 1

extern "C" {

// The data to decode, read through the program's callbacks.
struct VelnorAvIo
{
    void *opaque;
    // Bytes read into buffer, 0 at the end, negative on a failure.
    int (*read)(void *opaque, uint8_t *buffer, int size);
    // Moves to an absolute position within the data; false when it cannot. Unused when sequential.
    bool (*seek)(void *opaque, int64_t position);
    int64_t size; // of the data; -1 when sequential
    bool sequential;
};

struct VelnorAvInfo
{
    double rate;
    int channels;
    int64_t lengthFrames;
    char formatId[4]; // "alac", "aac ", ".mp3", or the first four letters of the codec's name
    bool lossless;
};

// The entry points, resolved by these names.
typedef int (*VelnorAvApiVersionFn)();
// A decoder for the data, or null with FFmpeg's (negative) status; io is copied.
typedef void *(*VelnorAvOpenFn)(const VelnorAvIo *io, VelnorAvInfo *info, int *status);
// Up to frames interleaved frames; 0 at the end; status negative on a failure.
typedef int (*VelnorAvReadFn)(void *decoder, float *out, int frames, int *status);
typedef int (*VelnorAvSeekFn)(void *decoder, int64_t frame);
typedef void (*VelnorAvCloseFn)(void *decoder);
typedef void (*VelnorAvErrorTextFn)(int status, char *text, int size);
}
