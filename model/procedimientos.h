#pragma once

#include "model/cycle.h"
#include "model/numeric.h"
#include "model/vertex_cache.h"
#include "surface/surface.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane {

// One late figure group: the outlines it draws from its due tick on, largest radius first.
struct FigureGroup {
    std::int16_t dueFrom;
    std::int16_t N;
    Real X;
    Real Y;
    Real R;
    float Tono;
    float Giro;
};

// The late figures of one call, all derived from the chain's final radius: the row of
// pentagon, hexagon and heptagon across the innermost circle, and the square beside them.
struct LateFigures {
    Real W;
    Real RadioPentagono;
    Real RadioHexagono;
    Real RadioHeptagono;
    std::array<FigureGroup, 4> groups; // in drawing order: square, pentagon, hexagon, heptagon
};

// The grid marks that fall at one tick, all at x = tick: their pen colours in drawing order,
// one per band that has a mark there.
class GridMarks {
public:
    static constexpr std::size_t kBands = 10;

    void push(std::int16_t colour) { colours_[count_++] = colour; }
    const std::int16_t *begin() const { return colours_.data(); }
    const std::int16_t *end() const { return colours_.data() + count_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    std::array<std::int16_t, kBands> colours_{};
    std::size_t count_ = 0;
};

GridMarks gridMarksAt(std::int16_t tick);

// The tempo figure model: the module state and the procedures that draw what falls due at
// the current tick. Plain C++; it draws only through the Surface it is given.
class Procedimientos {
public:
    explicit Procedimientos(Surface &picture) : picture_(&picture) {}

    // The same module state, drawing on another surface.
    Procedimientos drawingOn(Surface &picture) const
    {
        Procedimientos copy = *this;
        copy.picture_ = &picture;
        return copy;
    }

    // Module state, read by the model and written by the shell's handlers.
    std::int16_t Contador = 0;
    std::array<float, 5> Inicio{};
    std::array<std::int16_t, 5> Lados{};
    float Pi = 0.0f;

    // The model's part of the load step: fills Inicio and Lados, sets Pi and starts the
    // cycle at tick 0.
    void load();
    // 4 x atan(1) in double precision, stored in single precision.
    static float singlePi();

    // Everything due at Contador, in five stages: grid marks, frame, outline circles,
    // nested polygons, late figures.
    void Dibujar() const;

    // A regular N-gon inscribed in the circle (X, Y, R), turned by Giro.
    void Poligono(std::int16_t N, Real X, Real Y, Real R, float Tono, float Giro) const;
    // The incircle of that N-gon, drawn three times 1 unit apart inward.
    void Circulos(std::int16_t N, float X, float Y, Real R, float Tono) const;

    // The late figure geometry as Dibujar forms it from Radio on every call from tick 256 on.
    LateFigures lateFigures(float Radio) const;

    // The ticks at which something new begins, in order: the cycle itself, each nested
    // polygon's section (Inicio) and each late group.
    std::vector<std::int16_t> sectionStarts() const;

    // Dibujar's first stage alone: the grid marks that fall at Contador.
    void drawGridMarks() const;

private:
    void drawFrame() const;
    void drawOutlineCircles() const;
    // Returns Radio as the chain leaves it, for the late figures of the same call.
    float drawNestedPolygons() const;
    void drawLateFigures(float Radio) const;

    Surface *picture_;
    // What the drawing has computed before; it changes nothing the model shows, so the const
    // procedures may fill it.
    mutable VertexCache vertices_;
};

} // namespace orvane
