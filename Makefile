# Quick start:
#   make run    builds the programs and the device library and runs the main job on a shipped example
#   make test   builds everything and runs every test
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# The passes take file names of at most 63 characters, and the tests hand them absolute paths inside the checkout. The build
# therefore sees the checkout through a short link, wherever it lies.
TOP := $(shell d=/tmp/v$$(printf '%s' '$(CURDIR)' | cksum | cut -c1-4); \
         if [ $$(printf '%s' '$(CURDIR)' | wc -c) -le 10 ]; then echo '$(CURDIR)'; exit; fi; \
         { [ -L $$d ] || [ ! -e $$d ]; } && ln -sfn '$(CURDIR)' $$d 2>/dev/null; \
         if [ "$$(readlink $$d)" = '$(CURDIR)' ]; then echo $$d; else echo '$(CURDIR)'; fi)

.PHONY: all build run-programs run test asan fuzz clean

# What `make run` needs: the programs of the chain and the device library,
# not the tests (`make test` and `make build` build everything).
RUN_TARGETS := volm pal2volm eqn2volm pds2volm gal2volm parse recast reduce arraygen vecgrade volmlib

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S $(TOP) -B $(TOP)/$(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(TOP)/$(BUILD) -j $(JOBS)

run-programs: $(BUILD)/CMakeCache.txt
	cmake --build $(TOP)/$(BUILD) -j $(JOBS) --target $(RUN_TARGETS)

run: run-programs
	./examples/run-example.sh $(BUILD)/bin

test: build
	cd $(TOP)/$(BUILD) && ctest --output-on-failure -j $(JOBS)

# The robustness tests again, under AddressSanitizer and UBSan.
asan:
	cmake -S $(TOP) -B $(TOP)/build-asan -DVOLM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(TOP)/build-asan -j $(JOBS)
	cd $(TOP)/build-asan && ctest --output-on-failure -j $(JOBS) -L robust

# The libFuzzer targets (fuzz/), built with clang in build-fuzz, each run for
# FUZZ_SECONDS seconds; FUZZ_TARGETS names some of them (default: all).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
FUZZ_BUILD ?= build-fuzz
fuzz:
	FUZZ_BUILD=$(TOP)/$(FUZZ_BUILD) FUZZ_JOBS=$(JOBS) $(TOP)/fuzz/run.sh $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf build build-asan
