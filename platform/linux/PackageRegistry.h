#pragma once

#include <memory>

#include "platform/linux/SystemFiles.h"
#include "platform/registry/MemoryRegistry.h"

// The uninstall entries of this machine, from the package database (/var/lib/dpkg/status): one
// key per package whose files are on the machine (held and marked-for-removal ones included)
// below HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall, named after the package.
// Packages of the native architecture (that of the installed "dpkg" package) and
// architecture-independent ones go into the native view, packages of another architecture into
// the 32-bit view; a foreign package whose name another installed package shares is named with
// its architecture ("libc6:i386"). Each key holds DisplayName, DisplayVersion, Publisher,
// EstimatedSize (KiB), URLInfoAbout and InstallDate (yyyymmdd) where the database has them.
// Only the keys are held: a key's values are read from its paragraph of the status file each
// time the key is opened, so a dump of the keys streams the database rather than holding it.
// Without a readable status file nothing is added.
void AddInstalledPackages(MemoryRegistry& registry, const SystemFiles& files);

// This machine's registry: the uninstall entries above; HKEY_CLASSES_ROOT stays empty.
std::unique_ptr<Registry> MakeLinuxRegistry(const SystemFiles& files);
