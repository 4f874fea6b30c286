# make run | make test | make soak | make bench | make screenshots | make package
# Each target installs missing Debian packages first, then configures and builds.

BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOKORI_WERROR=ON
# Compilers and linkers at once: one per core, as many as the memory available
# holds at 750 MB each (scripts/build-jobs), worked out at each build.
# JOBS=N, or CMAKE_BUILD_PARALLEL_LEVEL=N in the environment, chooses instead.
# (J is soak's number of tests at once, not the build's.)
JOBS ?= $(CMAKE_BUILD_PARALLEL_LEVEL)

.PHONY: all deps configure build run test soak bench screenshots package clean

all: build

deps:
	@sh scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	@jobs=$(or $(JOBS),$$(sh scripts/build-jobs --explain)) && \
	echo "Building with $$jobs jobs at once (JOBS=N chooses)" && \
	cmake --build $(BUILD) -j $$jobs

run: build
	$(BUILD)/bin/pokori

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 600

# The whole suite N times in a row (J tests at once), every failure named with
# its run: make soak N=30 J=8
N ?= 10
J ?= 1
soak: build
	@BUILD=$(BUILD) python3 scripts/soak-tests $(N) -j$(J) --timeout 600

bench: build
	@sh scripts/run-bench $(BUILD)

screenshots: build
	@sh scripts/screenshots $(BUILD)

# A Debian package of the program in $(BUILD) (pokori_VERSION_ARCH.deb).
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
