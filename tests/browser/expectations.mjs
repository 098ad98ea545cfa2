// What each report fixture must put into the tree, and the fixed names that tie the tree to
// the report body.

// Tree entries with a fixed id and the body section each shows.
export const FIXED_ENTRY_SECTIONS = {
  Summary: 'summary',
  Machine: 'computerSystem',
  'Operating System': 'operatingSystem',
  'Desktop Monitor': 'desktopMonitor',
  'Physical Drives': 'diskDrive',
  'Logical Drives': 'logicalDisk',
  'Physical Memory': 'physicalMemory',
  Cache: 'cacheMemory',
  CPU: 'processor',
  BIOS: 'BIOS',
  Motherboard: 'baseBoard',
  'Network Connections': 'networkAdapters',
};

export const BRANCHES = [
  { branch: 'Hardware', section: 'hardware' },
  { branch: 'Processes', section: 'process' },
  { branch: 'Applications', section: 'applications' },
  { branch: 'Veltrona Software', section: 'veltronaSoftware' },
];

export const BODY_SECTIONS = [
  'summary',
  'veltronaSoftware',
  'computerSystem',
  'operatingSystem',
  'hardware',
  'desktopMonitor',
  'processor',
  'cacheMemory',
  'baseBoard',
  'BIOS',
  'physicalMemory',
  'diskDrive',
  'logicalDisk',
  'networkAdapters',
  'process',
  'applications',
];

const HOSTILE_PROCESSES = [
  "x');top.pwned=1;//.exe",
  "x\\');window.parent.pwned=1;//.exe",
  '</script><script>self.pwned=1</script>',
  '<img src=x onerror=window.pwned=1>',
  '"onmouseover="top.pwned=1".exe',
];

// Labels in tree order; `sorted: false` where the order of odd characters is the engine's own.
// `products: null`: no maker class, so no branch at all.
export const FIXTURE_TREES = [
  {
    fixture: 'full.xml',
    sorted: true,
    hardware: [
      'Desktop Monitor',
      'Physical Drives',
      'Logical Drives',
      'Physical Memory',
      'Cache',
      'CPU',
      'BIOS',
      'Motherboard',
      'Network Connections',
    ],
    products: ['Veltrona Restora', 'Veltrona Restora Administration', 'Veltrona Quorvane'],
    processes: ['explorer.exe', 'lsass.exe', 'svchost.exe', 'svchost.exe', 'winlogon.exe'],
    applications: ['Fernhill Chat', 'Lumenbrook Editor', 'OldViewer', 'Tallyhaw Archive'],
  },
  {
    fixture: 'no-wmi.xml',
    sorted: true,
    hardware: [],
    products: null,
    processes: [],
    applications: ['Lumenbrook Editor', 'Tallyhaw Archive'],
  },
  {
    fixture: 'no-maker.xml',
    sorted: true,
    hardware: ['CPU'],
    products: null,
    processes: ['explorer.exe'],
    applications: ['Tallyhaw Archive'],
  },
  {
    fixture: 'seven-apps.xml',
    sorted: true,
    hardware: [],
    products: null,
    processes: [
      'audiodg.exe',
      'csrss.exe',
      'dwm.exe',
      'explorer.exe',
      'lsass.exe',
      'spoolsv.exe',
      'winlogon.exe',
    ],
    applications: [
      'Amberline Notes',
      'Birchfield Mail',
      'Cobalt Viewer',
      'Dunmore PDF',
      'Elmstead Player',
      'Fernhill Chat',
      'Glenrock Sync',
    ],
  },
  {
    fixture: 'hostile.xml',
    sorted: false,
    hardware: ['Network Connections'],
    products: [
      "Restora');top.pwned=1;//",
      '<img src=x onerror=window.parent.pwned=1>',
      "Quorvane\\' onclick=\\'top.pwned=1",
    ],
    processes: HOSTILE_PROCESSES,
    applications: [
      'javascript:alert(1)',
      "</script><script>document.title='pwned'</script>",
      "Tool\\' onclick=\\'top.pwned=1",
      '<img src=x onerror=pwned=1>',
      "');top.pwned=1;//",
    ],
  },
];

export function fixtureTree(fixture) {
  return FIXTURE_TREES.find((tree) => tree.fixture === fixture);
}

// The section a tree entry shows: fixed for the named entries and branches, its own id for
// products, processes and applications.
export function expectedSection(entry) {
  if (entry.branch) {
    return BRANCHES.find((b) => b.branch === entry.branch).section;
  }
  return FIXED_ENTRY_SECTIONS[entry.id] ?? entry.id;
}
