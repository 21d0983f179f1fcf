/*
 * Declares TIntervalNameClass::Type, the numbered intervals, exposed to Qt's meta-object system
 * through Q_GADGET and Q_ENUM, plus the TIntervalName alias; compile-time asserts pin the
 * numbering.
 */
#pragma once
// The interval enumeration on its own, so that pitch code can name intervals without the table.
#include <QObject>

class TIntervalNameClass
{
    Q_GADGET
public:
    // The underlying type is a fixed 32 bits. Values run in declaration order from intNone, so
    // intUnison is 4, intMin2 is 13 and intPer8 is 73.
    enum Type : qint32 {
        intNone = -1,
        // Each row is one degree, starting from four-times diminished. Unisons, octaves and
        // fifteenths have nine entries and the other rows ten; fourths and elevenths end at
        // five-times augmented, and fifths and twelfths start at five-times diminished.
        intQuadDim1, intTripDim1, intDblDim1, intDim1, intUnison, intAug1, intDblAug1, intTripAug1, intQuadAug1,
        intQuadDim2, intTripDim2, intDblDim2, intDim2, intMin2, intMaj2, intAug2, intDblAug2, intTripAug2, intQuadAug2,
        intQuadDim3, intTripDim3, intDblDim3, intDim3, intMin3, intMaj3, intAug3, intDblAug3, intTripAug3, intQuadAug3,
        intQuadDim4, intTripDim4, intDblDim4, intDim4, intPer4, intAug4, intDblAug4, intTripAug4, intQuadAug4, intQuinAug4,
        intQuinDim5, intQuadDim5, intTripDim5, intDblDim5, intDim5, intPer5, intAug5, intDblAug5, intTripAug5, intQuadAug5,
        intQuadDim6, intTripDim6, intDblDim6, intDim6, intMin6, intMaj6, intAug6, intDblAug6, intTripAug6, intQuadAug6,
        intQuadDim7, intTripDim7, intDblDim7, intDim7, intMin7, intMaj7, intAug7, intDblAug7, intTripAug7, intQuadAug7,
        intQuadDim8, intTripDim8, intDblDim8, intDim8, intPer8, intAug8, intDblAug8, intTripAug8, intQuadAug8,
        intQuadDim9, intTripDim9, intDblDim9, intDim9, intMin9, intMaj9, intAug9, intDblAug9, intTripAug9, intQuadAug9,
        intQuadDim10, intTripDim10, intDblDim10, intDim10, intMin10, intMaj10, intAug10, intDblAug10, intTripAug10, intQuadAug10,
        intQuadDim11, intTripDim11, intDblDim11, intDim11, intPer11, intAug11, intDblAug11, intTripAug11, intQuadAug11, intQuinAug11,
        intQuinDim12, intQuadDim12, intTripDim12, intDblDim12, intDim12, intPer12, intAug12, intDblAug12, intTripAug12, intQuadAug12,
        intQuadDim13, intTripDim13, intDblDim13, intDim13, intMin13, intMaj13, intAug13, intDblAug13, intTripAug13, intQuadAug13,
        intQuadDim14, intTripDim14, intDblDim14, intDim14, intMin14, intMaj14, intAug14, intDblAug14, intTripAug14, intQuadAug14,
        intQuadDim15, intTripDim15, intDblDim15, intDim15, intPer15, intAug15, intDblAug15, intTripAug15, intQuadAug15,
        // The tritones follow the last regular entry: intTritone is 147 and intCompTritone is 148,
        // and NUM_INTERVALS counts all 149.
        intTritone, intCompTritone,
        NUM_INTERVALS
    };
    Q_ENUM(Type)
};
using TIntervalName = TIntervalNameClass::Type;
// Moving an entry, or inserting one above these, would shift the checked values and stop the
// build.
static_assert(TIntervalNameClass::intQuadAug15 == 146 && TIntervalNameClass::NUM_INTERVALS == 149,
              "interval numbering is stored in levels");
static_assert(TIntervalNameClass::intPer5 == 44 && TIntervalNameClass::intQuinAug11 == 107,
              "interval numbering is stored in levels");
