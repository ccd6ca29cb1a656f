#include "input_buffer.h"

#include <gtest/gtest.h>

TEST(Placeholder, Nothing) {}
