# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# What every cross build for a Debian architecture shares, with Debian's
# cross compilers and libraries and qemu-user to run the result. Included by
# a toolchain file that sets CMAKE_SYSTEM_PROCESSOR, TROVIK_CROSS_TRIPLET
# (the GNU triplet, also Debian's multiarch folder), TROVIK_CROSS_QEMU and
# CPACK_DEBIAN_PACKAGE_ARCHITECTURE (the package's architecture, which dpkg
# on the build machine would give as its own).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${TROVIK_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${TROVIK_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${TROVIK_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TROVIK_CROSS_QEMU} -L /usr/${TROVIK_CROSS_TRIPLET})
