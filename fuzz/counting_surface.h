#pragma once

#include <string>

#include "common/print_surface.h"

/// A print surface that only counts the lines printed on it.
class CountingSurface final : public tavik::TextSurface {
public:
    long lines = 0;

protected:
    void lineDone(const std::string&) override { ++lines; }
};
