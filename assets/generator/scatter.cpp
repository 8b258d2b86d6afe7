/*
 * Advances a xorshift state that must start nonzero, since zero maps to itself.
 */
#include "assets/generator/scatter.h"

namespace orvane::assets {

double Scatter::next()
{
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return double(state_) / 4294967296.0;
}

} // namespace orvane::assets
