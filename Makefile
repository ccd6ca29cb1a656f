# A thin front to the CMake presets: `make`, `make run`, `make test`.

CMAKE ?= cmake
CTEST ?= ctest
FAILS_WERROR ?= OFF
JOBS ?= 4

# $(call configure_and_build,PRESET)
define configure_and_build
	$(CMAKE) --preset $(1) -DFAILS_WERROR=$(FAILS_WERROR) >/dev/null
	$(CMAKE) --build --preset $(1) -j $(JOBS)
endef

.PHONY: all build run test test-soft sanitize clean

all: build

build:
	$(call configure_and_build,dev)

run: build
	./build/fails < examples/students.txt

test: build
	$(CTEST) --preset dev -j $(JOBS)

# The whole suite with grades formed by the integer emulation.
test-soft:
	$(call configure_and_build,soft)
	$(CTEST) --preset soft -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(call configure_and_build,sanitize)
	$(CTEST) --preset sanitize -j $(JOBS)

clean:
	rm -rf build build-*
