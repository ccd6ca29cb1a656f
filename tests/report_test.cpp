#include "report.h"

#include <gtest/gtest.h>

TEST(Placeholder, Nothing) {}
