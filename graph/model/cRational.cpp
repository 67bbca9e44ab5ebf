#include "graph/model/cRational.h"

#include "platform/DeviceContext.h"
#include "platform/Runtime.h"
#include "graph/model/mGlobals.h"
#include "storage/mGraphics.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>

namespace graph {

namespace {

// Pixel sums held in 32 bits, so a label far off the page cannot overflow.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool cRational::TextToRational(const std::string& RationalText) {
    const size_t slash = RationalText.find('/');
    // The slash must have something on both sides.
    if (slash == std::string::npos || slash == 0 || slash + 1 >= RationalText.size()) return false;
    const std::optional<int32_t> numerator = plat::RoundHalfEven(plat::Val(RationalText.substr(0, slash)));
    const std::optional<int32_t> denominator = plat::RoundHalfEven(plat::Val(RationalText.substr(slash + 1)));
    // A side too large for 32 bits is no fraction this label can show.
    if (!numerator || !denominator || *denominator == 0) return false;
    Numerator = *numerator;
    Denominator = *denominator;
    Value = static_cast<double>(Numerator) / Denominator;
    return true;
}

void cRational::Multiply(int32_t i) {
    if (Denominator == 0) return;
    Value = static_cast<double>(Numerator) / Denominator * i;
    sign_ = Value < 0 ? -1 : 1;
    // In 64 bits the product of two 32-bit values cannot overflow. The sign is the label's
    // minus, so a negative denominator only counts by its size.
    const int64_t p = std::llabs(static_cast<int64_t>(Numerator) * i);
    const int64_t d = std::llabs(static_cast<int64_t>(Denominator));
    if (p % d == 0) {
        numeratorText_ = std::to_string(p / d);
        denominatorText_.clear();
    } else {
        const int64_t g = std::gcd(p, d);
        numeratorText_ = std::to_string(p / g);
        denominatorText_ = std::to_string(d / g);
    }
}

void cRational::GetSize() {
    if (!Font) Font = std::make_shared<cFont>();
    Font->TextSize(numeratorText_);
    numeratorWidth_ = Font->Width;
    numeratorHeight_ = Font->Height;
    Font->TextSize(denominatorText_);
    denominatorWidth_ = Font->Width;
    denominatorHeight_ = Font->Height;
    barWidth_ = std::max(numeratorWidth_, denominatorWidth_);
    stackHeight_ = denominatorText_.empty() ? numeratorHeight_ : numeratorHeight_ + denominatorHeight_;
    Height = Clamp32(2 * static_cast<int64_t>(numeratorHeight_));
    minusWidth_ = sign_ < 0 ? numeratorHeight_ / 3 : 0;
    minusGap_ = minusWidth_ / 2;
    // The whole stack, bar included: a wider denominator must not run under the symbol that
    // follows the label.
    Width = Clamp32(static_cast<int64_t>(barWidth_) + minusWidth_ + minusGap_);
}

void cRational::Draw(int32_t PosX, int32_t PosY) {
    if (DrawDC == nullptr) return;
    if (!Font) Font = std::make_shared<cFont>();
    const int32_t barY = Clamp32(static_cast<int64_t>(PosY) + numeratorHeight_);
    int32_t x = PosX;
    if (sign_ < 0) {
        storage::mGraphics::DrawLine(*DrawDC, PosX, barY, Clamp32(static_cast<int64_t>(PosX) + minusWidth_), barY);
        x = Clamp32(static_cast<int64_t>(PosX) + minusWidth_ + minusGap_);
    }
    Font->DrawText(Clamp32((barWidth_ - numeratorWidth_) / 2 + static_cast<int64_t>(x)),
                   Clamp32((Height - stackHeight_) / 2 + static_cast<int64_t>(PosY)), numeratorText_);
    if (!denominatorText_.empty()) {
        Font->DrawText(Clamp32((barWidth_ - denominatorWidth_) / 2 + static_cast<int64_t>(x)), barY,
                       denominatorText_);
        storage::mGraphics::DrawLine(*DrawDC, x, barY, Clamp32(static_cast<int64_t>(x) + barWidth_), barY);
    }
}

}  // namespace graph
