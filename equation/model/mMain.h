// The structure factory, the unit conversions, and the equation data string: the record the
// host keeps for an equation item without looking inside.
#pragma once

#include "equation/model/EquationStructure.h"
#include "storage/cBinaryFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace equation {

class cLine;

// A new, empty structure of a type code's class; any other code shows "Invalid Symbol Code"
// and answers null.
std::unique_ptr<EquationStructure> CreateStructure(int32_t OType);
// The type code of a structure button's key (exact comparison), 0 for any other text.
int32_t StructureCodeFromName(std::string_view Key);
// Lets lines create structures (through CreateStructure); idempotent.
void InstallStructureFactory();

// Pixel and HIMETRIC conversions through the program-wide Scale, rounded half to even. Results
// outside the 32-bit range answer 0.
int32_t PixelsToHiMetric(double Pixels);
int32_t HiMetricToPixels(double HiMetric);
// Font sizes between points and pixels. A size is at least 1 whatever the scale, and in pixels
// at most what an item holds (255).
int32_t PointsToPixels(float Points);
int32_t PixelsToPoints(double Pixels);

inline constexpr int32_t kEquationMagic = 1200;
inline constexpr int32_t kEquationVersion = 101;
// The suite's version in the form documents carry (Major * 1000000 + Minor * 10000 + Revision).
int32_t WriterVersion();

// Starts a new, empty equation: the default tables and format, and an empty root line that
// becomes RootLine and ActiveLine.
void NewEquation(std::unique_ptr<cLine>& Root);

// The whole equation, from the magic number to the root line. AreaRight and AreaBottom are the
// drawing area's edges in pixels.
void SaveEquation(storage::cBinaryFile& Binfile, const cLine& Root, int32_t AreaRight,
                  int32_t AreaBottom);

enum class LoadResult {
    Loaded,
    BadMagic,      // not equation data; the new, empty equation stays
    NewerVersion,  // saved in a newer version of the format; the new, empty equation stays
    Invalid,       // damaged or inconsistent data: a new, empty equation (default tables and
                   // format) stays
};
// Starts a new equation, then reads the data into it. Scale is never changed. Nothing is
// shown: whoever loads for a person says why (plat::RefusedDataMessage). Anything but Loaded
// leaves a new, empty equation, and puts in *Reason (when given) why the data was refused, in a
// few lower-case words ("2 bytes after the end of the equation"), and in *NewerVersion (when
// given) the version of data saved in a newer one (else 0); Loaded empties them. The data must
// be one whole equation: bytes left after the root line are refused.
LoadResult LoadEquation(storage::cBinaryFile& Binfile, std::unique_ptr<cLine>& Root,
                        std::string* Reason = nullptr, int32_t* NewerVersion = nullptr);
// The host's data string: an empty one starts an empty equation.
LoadResult LoadEquationData(std::string_view Data, std::unique_ptr<cLine>& Root,
                            std::string* Reason = nullptr, int32_t* NewerVersion = nullptr);

// After a change of the current format: when the active line has a selection, its items are
// cut and pasted back in their place with the current format. The selection is gone afterwards;
// the caller lays the equation out again.
void ApplyFormatToSelection();

}  // namespace equation
