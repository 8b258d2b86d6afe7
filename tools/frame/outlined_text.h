#pragma once

#include <QPaintDevice>

#include <memory>

namespace orvane {

class OutlinedTextEngine;

// A paint device that paints onto `target` as it is, but draws text as the outlines of its
// glyphs, filled: a reader of the result needs none of the faces the text was set in.
class OutlinedTextDevice : public QPaintDevice {
public:
    explicit OutlinedTextDevice(QPaintDevice &target);
    ~OutlinedTextDevice() override;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPaintDevice &target_;
    std::unique_ptr<OutlinedTextEngine> engine_;
};

} // namespace orvane
