# The two commands of the README: `make run` builds and starts the reader,
# `make test` installs what the tests need, builds them under the sanitizers and runs them.
BUILD      ?= build
PREFIX     ?= /usr/local
TEST_BUILD ?= build-test
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
TEST_DEBS  := libgtest-dev libgmock-dev libvterm-dev ansilove cmake g++ make

.PHONY: all run test build test-deps clean install

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DQUORV_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The reader looks for quorv.dat in the current directory; the build leaves one beside the binary.
run: build
	cd $(BUILD) && ./quorv

test-deps:
	@missing=""; for p in $(TEST_DEBS); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
		echo "installing:$$missing"; \
		apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

test: test-deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORV_SANITIZE=ON -DQUORV_TESTS=ON >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# The prefix is compiled in (where the data file is found), so the build follows PREFIX.
install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(TEST_BUILD)
