# A thin front to the CMake presets: `make`, `make run`, `make test`.

CMAKE ?= cmake
CTEST ?= ctest
FAILS_WERROR ?= OFF
JOBS ?= 4

.PHONY: all build run test sanitize clean

all: build

build:
	$(CMAKE) --preset dev -DFAILS_WERROR=$(FAILS_WERROR) >/dev/null
	$(CMAKE) --build --preset dev -j $(JOBS)

run: build
	./build/fails < examples/students.txt

test: build
	$(CTEST) --preset dev -j $(JOBS)

sanitize:
	$(CMAKE) --preset sanitize -DFAILS_WERROR=$(FAILS_WERROR) >/dev/null
	$(CMAKE) --build --preset sanitize -j $(JOBS)
	$(CTEST) --preset sanitize -j $(JOBS)

clean:
	rm -rf build build-release build-sanitize
