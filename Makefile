# Drives the CMake build; the CMake project is usable on its own as well.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
WERROR ?= OFF
CMAKE_FLAGS ?=

.PHONY: all deps configure build test demo package bench fuzz clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCFDI33_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

demo: build
	./scripts/demo.sh $(BUILD_DIR)

# Debian packages of the runtime libraries, the development files and the tools.
package: build
	cd $(BUILD_DIR) && cpack

bench:
	$(MAKE) build BUILD_DIR=build-bench BUILD_TYPE=Release CMAKE_FLAGS="-DCFDI33_BUILD_BENCH=ON"
	$(MAKE) build BUILD_DIR=build-bench-cpprest BUILD_TYPE=Release \
	  CMAKE_FLAGS="-DCFDI33_BUILD_BENCH=ON -DCFDI33_BUILD_TESTS=OFF -DCFDI33_HTTP_TRANSPORT=cpprest"
	./scripts/bench.sh build-bench build-bench-cpprest

fuzz:
	./scripts/fuzz.sh build-fuzz 300

clean:
	rm -rf $(BUILD_DIR)
