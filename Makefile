# Drives the CMake build for a user's own folder (BUILD_DIR); the CMake project
# is usable on its own as well. CI builds with the presets through ci/.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
WERROR ?= OFF
CMAKE_FLAGS ?=
WINDOWS_BUILD_DIR ?= build-windows
# The C host test under wine talks to a Linux build's sandbox program.
LINUX_SANDBOX ?= $(wildcard $(abspath $(BUILD_DIR))/tools/sandbox/cfdi33-sandbox)
# The suites that run under wine; the tools and their tests are Linux programs.
WINDOWS_TEST_AREAS ?= support;core;stamping;resources;cancellation;chost

.PHONY: all deps configure build test configure-windows test-windows package-windows demo package bench fuzz clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	cmake --preset dev -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCFDI33_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Cross-builds for 64-bit Windows with mingw-w64. The dependency prefix is
# cached (CFDI33_MINGW_DEPS_DIR, default build-mingw/deps) and rebuilt when its
# recipe or a source version changes; the script prints only the prefix, so a
# failure stops the target.
configure-windows:
	./scripts/install-deps.sh windows
	prefix=$$(./scripts/build-mingw-deps.sh) && \
	cmake --preset windows-mingw -B $(WINDOWS_BUILD_DIR) \
	  -DCFDI33_MINGW_PREFIX="$$prefix" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCFDI33_WERROR=$(WERROR) \
	  "-DCFDI33_TEST_AREAS=$(WINDOWS_TEST_AREAS)" \
	  "-DCFDI33_LINUX_SANDBOX=$(LINUX_SANDBOX)" $(CMAKE_FLAGS)

# The Windows build's suites under wine.
test-windows: configure-windows
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)
	./scripts/test-windows.sh $(WINDOWS_BUILD_DIR) -j $(JOBS)

# The ZIP a Windows host developer ships from: $(WINDOWS_BUILD_DIR)/cfdi33-VERSION-win64.zip.
package-windows: configure-windows
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)
	cd $(WINDOWS_BUILD_DIR) && cpack -G ZIP

demo: build
	./scripts/demo.sh $(BUILD_DIR)

# Debian packages of the runtime libraries, the development files and the tools.
package: build
	cd $(BUILD_DIR) && cpack

bench:
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) cmake --workflow --preset bench
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) cmake --workflow --preset bench-cpprest
	./scripts/bench.sh build-bench build-bench-cpprest

fuzz:
	JOBS=$(JOBS) ./scripts/fuzz.sh 300

clean:
	rm -rf $(BUILD_DIR)
