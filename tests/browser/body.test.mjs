// The report body: summary headings and links working across the frames, and what each
// report fixture shows or leaves out.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchBrowser, removeTemporaryFolders, withViewer } from './viewer.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  removeTemporaryFolders();
});

function linkAttributes() {
  return Array.from(document.querySelectorAll('a[data-report]')).map((a) => ({
    report: a.dataset.report,
    tree: a.dataset.tree || null,
    branch: a.dataset.branch || null,
    inSection: a.closest('.report') ? a.closest('.report').id : null,
  }));
}

describe('summary headings', () => {
  const headings = [
    { report: 'computerSystem', tree: 'Machine', branch: null },
    { report: 'operatingSystem', tree: 'Operating System', branch: null },
    { report: 'desktopMonitor', tree: 'Desktop Monitor', branch: 'Hardware' },
    { report: 'diskDrive', tree: 'Physical Drives', branch: 'Hardware' },
    { report: 'logicalDisk', tree: 'Logical Drives', branch: 'Hardware' },
    { report: 'cacheMemory', tree: 'Cache', branch: 'Hardware' },
    { report: 'processor', tree: 'CPU', branch: 'Hardware' },
    { report: 'BIOS', tree: 'BIOS', branch: 'Hardware' },
    { report: 'baseBoard', tree: 'Motherboard', branch: 'Hardware' },
    { report: 'networkAdapters', tree: 'Network Connections', branch: 'Hardware' },
  ];
  for (const heading of headings) {
    const opens = heading.branch ? ` and opens ${heading.branch}` : '';
    it(`full.xml: the ${heading.tree} heading shows ${heading.report}, selects its entry${opens}`, async () => {
      await withViewer(browser, 'full.xml', async (viewer) => {
        const link = await viewer.report.evaluateHandle(
          ({ report, tree }) =>
            Array.from(document.querySelectorAll('#summary a[data-report]')).find(
              (a) => a.dataset.report === report && a.dataset.tree === tree,
            ) || null,
          heading,
        );
        assert.ok(link.asElement(), `a summary link to ${heading.report} naming tree entry ${heading.tree}`);
        if (heading.branch) {
          assert.equal(
            await link.evaluate((a) => a.dataset.branch),
            heading.branch,
            'the branch it opens',
          );
        }
        await link.asElement().click();
        const when = `after clicking the ${heading.tree} heading`;
        await viewer.waitForSection(heading.report, when);
        await viewer.waitForSelection(heading.tree, when);
        if (heading.branch) {
          assert.deepEqual(await viewer.branchState(heading.branch), { shown: true, icon: 'open.gif' }, when);
        }
      });
    });
  }
});

describe('links in the body', () => {
  it('full.xml: every link shows its section and selects and opens what it names', async () => {
    await withViewer(browser, 'full.xml', async (viewer) => {
      const links = await viewer.report.evaluate(linkAttributes);
      assert.ok(links.length > 0, 'links in the body');
      for (const [index, link] of links.entries()) {
        const when = `link ${index + 1} in ${link.inSection} (to ${link.report})`;
        if (link.branch) {
          await viewer.closeBranch(link.branch);
        }
        await (await viewer.element(viewer.sidebar, 'Summary')).click();
        await viewer.waitForSection('summary', `${when}, before`);
        await viewer.report.evaluate((i) => document.querySelectorAll('a[data-report]')[i].click(), index);
        await viewer.waitForSection(link.report, when);
        await viewer.waitForSelection(link.tree ?? 'Summary', when);
        if (link.branch) {
          assert.deepEqual(await viewer.branchState(link.branch), { shown: true, icon: 'open.gif' }, when);
        }
      }
    });
  });
});

describe('a body written while it is shown', () => {
  // The program writes a large body in parts, each after the last; a body written anew
  // replaces what was there.
  const addSection = (viewer, id) =>
    viewer.report.evaluate(
      (name) => document.body.insertAdjacentHTML('beforeend', `<div class="report" id="${name}">${name}</div>`),
      id,
    );
  const writeBodyAnew = (viewer, html) =>
    viewer.report.evaluate((text) => {
      document.body.innerHTML = text;
    }, html);

  it('full.xml: sections added keep the one shown; a body written anew starts at the summary', async () => {
    await withViewer(browser, 'full.xml', async (viewer) => {
      const original = await viewer.report.evaluate(() => document.body.innerHTML);
      await viewer.report.evaluate(() => showReport('computerSystem'));
      await viewer.waitForSection('computerSystem', 'before anything is added');

      await addSection(viewer, 'added');
      await viewer.report.evaluate(() => showReport('added'));
      await viewer.waitForSection('added', 'after a section was added behind the others');

      await writeBodyAnew(viewer, original);
      await viewer.waitForSection('summary', 'after the body was written anew');
      await viewer.report.evaluate(() => showReport('processor'));
      await viewer.waitForSection('processor', 'after a link in the body written anew');
      viewer.assertNoErrors();
    });
  });

  it('full.xml: a section asked for before it is written is shown when it arrives, not after a body written anew', async () => {
    await withViewer(browser, 'full.xml', async (viewer) => {
      const original = await viewer.report.evaluate(() => document.body.innerHTML);
      await viewer.report.evaluate(() => showReport('later'));
      await viewer.waitForSection('summary', 'while the section asked for is not there');
      await addSection(viewer, 'later');
      await viewer.waitForSection('later', 'once the section asked for arrived');

      await viewer.report.evaluate(() => showReport('gone'));
      await writeBodyAnew(viewer, original);
      await addSection(viewer, 'gone');
      await viewer.waitForSection('summary', 'after the body asked in was replaced');
      viewer.assertNoErrors();
    });
  });
});

describe('WMI notice', () => {
  const notice = 'Report Limited by WMI';
  const cases = [
    { fixture: 'no-wmi.xml', shown: true, workstation: 'WS-0077.corp.example.com' },
    { fixture: 'full.xml', shown: false, workstation: 'WS-0042.corp.example.com' },
  ];
  for (const { fixture, shown, workstation } of cases) {
    it(`${fixture}: the summary ${shown ? 'starts with' : 'has no'} WMI notice`, async () => {
      await withViewer(browser, fixture, async (viewer) => {
        const text = await viewer.sectionText('summary');
        assert.equal(text.includes(notice), shown, `"${notice}" in the summary`);
        if (shown) {
          assert.ok(text.indexOf(notice) < text.indexOf(workstation), 'the notice before the meta data');
        }
        assert.ok(text.includes(workstation), 'the workstation in the meta data');
      });
    });
  }
});

describe('maker software', () => {
  for (const { fixture, present } of [
    { fixture: 'full.xml', present: true },
    { fixture: 'no-maker.xml', present: false },
  ]) {
    it(`${fixture}: maker branch, summary links and section ${present ? 'present' : 'absent'}`, async () => {
      await withViewer(browser, fixture, async (viewer) => {
        const tree = await viewer.sidebar.evaluate(() =>
          ['Veltrona Software', 'IVeltrona Software', 'IIVeltrona Software'].filter((id) => document.getElementById(id)),
        );
        assert.equal(tree.length, present ? 3 : 0, `maker branch elements: ${tree}`);
        const body = await viewer.report.evaluate(() => ({
          section: !!document.getElementById('veltronaSoftware'),
          links: Array.from(document.querySelectorAll('#summary a[data-report]')).filter(
            (a) => a.dataset.report === 'veltronaSoftware' || a.dataset.branch === 'Veltrona Software',
          ).length,
        }));
        assert.equal(body.section, present, 'section veltronaSoftware');
        assert.equal(body.links > 0, present, 'summary links to the maker software');
      });
    });
  }
});

describe('three-column lists', () => {
  // Positions (1-based, sorted) per column.
  const cases = [
    { fixture: 'seven-apps.xml', branch: 'Applications', section: 'summary', columns: [[1, 2], [3, 4], [5, 6, 7]] },
    { fixture: 'seven-apps.xml', branch: 'Applications', section: 'applications', columns: [[1, 2], [3, 4], [5, 6, 7]] },
    { fixture: 'seven-apps.xml', branch: 'Processes', section: 'summary', columns: [[1, 2], [3, 4], [5, 6, 7]] },
    { fixture: 'seven-apps.xml', branch: 'Processes', section: 'process', columns: [[1, 2], [3, 4], [5, 6, 7]] },
    { fixture: 'full.xml', branch: 'Processes', section: 'process', columns: [[1], [2, 3], [4, 5]] },
    { fixture: 'full.xml', branch: 'Applications', section: 'applications', columns: [[1], [2], [3, 4]] },
  ];
  for (const { fixture, branch, section, columns } of cases) {
    it(`${fixture}: ${branch} in ${section} split ${JSON.stringify(columns)}`, async () => {
      await withViewer(browser, fixture, async (viewer) => {
        const ids = (await viewer.branchLeaves(branch)).map((leaf) => leaf.report);
        // A column is the child of the links' nearest common ancestor that holds the link.
        const shown = await viewer.report.evaluate(
          ({ sectionId, itemIds }) => {
            const links = Array.from(document.getElementById(sectionId).querySelectorAll('a[data-report]')).filter(
              (link) => itemIds.includes(link.dataset.report),
            );
            let common = links[0].parentElement;
            while (!links.every((link) => common.contains(link))) {
              common = common.parentElement;
            }
            const columns = Array.from(common.children)
              .map((column) => links.filter((link) => column.contains(link)).map((link) => link.dataset.report))
              .filter((column) => column.length > 0);
            return columns;
          },
          { sectionId: section, itemIds: ids },
        );
        assert.deepEqual(
          shown,
          columns.map((column) => column.map((position) => ids[position - 1])),
        );
      });
    });
  }
});

describe('network connections in the summary', () => {
  const cases = [
    {
      fixture: 'full.xml',
      shown: ['Intel(R) Ethernet Connection I219-LM', '192.168.1.20', '54:E1:AD:12:34:56', '192.168.1.5'],
      hidden: ['WAN Miniport (IP)'],
    },
    {
      fixture: 'german-booleans.xml',
      shown: ['Realtek PCIe GbE Family Controller', '10.20.30.40', '00:1A:2B:3C:4D:5E'],
      hidden: ['Microsoft Kernel Debug Network Adapter'],
    },
  ];
  for (const { fixture, shown, hidden } of cases) {
    it(`${fixture}: only the adapter with IP enabled, in summary and hardware`, async () => {
      await withViewer(browser, fixture, async (viewer) => {
        for (const section of ['summary', 'hardware']) {
          const text = await viewer.sectionText(section);
          for (const value of shown) {
            assert.ok(text.includes(value), `${section} shows ${value}`);
          }
          for (const value of hidden) {
            assert.ok(!text.includes(value), `${section} leaves out ${value}`);
          }
        }
      });
    });
  }
});

describe('meta data', () => {
  const cases = [
    {
      fixture: 'full.xml',
      shown: [
        'QV-2026-0815',
        'Jana Novak',
        '+49 30 5550142',
        'jana.novak@corp.example.com',
        'Dec 13, 2026 12:20 AM CUT',
        'WS-0042.corp.example.com',
      ],
      hidden: [],
    },
    {
      fixture: 'for-support-false.xml',
      shown: ['Dec 14, 2026 09:05 AM CUT', 'WS-0313.corp.example.com'],
      hidden: ['QV-2026-0999', 'Piet Jansen', '+31 20 5550188', 'piet.jansen@corp.example.com'],
    },
    {
      fixture: 'german-booleans.xml',
      shown: ['QV-2026-4711', 'Lena Hoffmann', '+49 89 5550123', 'lena.hoffmann@firma.example.de'],
      hidden: [],
    },
  ];
  for (const { fixture, shown, hidden } of cases) {
    it(`${fixture}: ${hidden.length ? 'only report time and workstation' : 'the contact details too'}`, async () => {
      await withViewer(browser, fixture, async (viewer) => {
        const text = await viewer.report.evaluate(() => document.body.textContent);
        const summary = await viewer.sectionText('summary');
        for (const value of shown) {
          assert.ok(summary.includes(value), `summary shows ${value}`);
        }
        for (const value of hidden) {
          assert.ok(!text.includes(value), `body leaves out ${value}`);
        }
      });
    });
  }
});

describe('applications and classes in full.xml', () => {
  const texts = [
    { section: 'A2', text: 'C:\\Program Files\\Lumenbrook\\', what: 'a value ending in a backslash' },
    { section: 'A3', text: "'OldViewer'", what: 'the key of an application without DisplayName' },
    { section: 'A4', text: '(N/A)', what: 'a value without data' },
  ];
  for (const { section, text, what } of texts) {
    it(`${section} shows ${what}`, async () => {
      await withViewer(browser, 'full.xml', async (viewer) => {
        const shown = await viewer.sectionText(section);
        assert.ok(shown?.includes(text), `${section}: ${JSON.stringify(shown)}`);
      });
    });
  }

  it('an array value shows one item per line', async () => {
    await withViewer(browser, 'full.xml', async (viewer) => {
      await viewer.openBranch('Applications');
      await (await viewer.element(viewer.sidebar, 'A1')).click();
      await viewer.waitForSection('A1', 'after clicking A1');
      const lines = (await viewer.report.evaluate(() => document.getElementById('A1').innerText)).split('\n');
      const en = lines.findIndex((line) => line.includes('en-US'));
      const de = lines.findIndex((line) => line.includes('de-DE'));
      assert.ok(en >= 0 && de === en + 1, `lines: ${JSON.stringify(lines)}`);
    });
  });

  it('a value with http:// links to it in a new window', async () => {
    await withViewer(browser, 'full.xml', async (viewer) => {
      const links = await viewer.report.evaluate(() =>
        Array.from(document.querySelectorAll('a[href^="http"]')).map((a) => ({
          href: a.getAttribute('href'),
          text: a.textContent.trim(),
          target: a.getAttribute('target'),
          rel: (a.getAttribute('rel') || '').split(/\s+/).sort(),
          inSection: a.closest('.report')?.id,
        })),
      );
      assert.deepEqual(links, [
        {
          href: 'http://www.lumenbrook.example/support',
          text: 'http://www.lumenbrook.example/support',
          target: '_blank',
          rel: ['noopener', 'noreferrer'],
          inSection: 'A2',
        },
      ]);
    });
  });

  it('Motherboard Device and Bus are not shown', async () => {
    await withViewer(browser, 'full.xml', async (viewer) => {
      const text = await viewer.report.evaluate(() => document.body.textContent);
      for (const value of ['HIDDEN-ISA-BUS', 'HIDDEN_PCI_BUS_0']) {
        assert.ok(!text.includes(value), `body leaves out ${value}`);
      }
    });
  });
});

describe('every maker product', () => {
  // The groups in the order the scan writes them, with texts from each one's own table.
  const products = [
    { name: 'Veltrona Quorvane', texts: ['File Path', 'Quorvane.exe'] },
    { name: 'Veltrona Runwarden Loadin', texts: ['Install directory', 'C:\\Apps\\Runwarden'] },
    { name: 'Veltrona Sleepwise Loadin', texts: ['Last modified', '20230105'] },
    { name: 'Veltrona Gatekind Loadin', texts: ['Version', '3.0.2'] },
    { name: 'Veltrona Restora', texts: ['The service, RS5Serv, is marked for deletion.', 'Mouse Filters', 'KeepVault Volume(s)'] },
    { name: 'Veltrona Restora Administration', texts: ['RS5Server', 'Configuration Administrators'], noHeader: true },
    { name: 'Veltrona Runwarden', texts: ['Service RwCore is running', 'Driver RwPoint99 is not running'] },
    { name: 'Veltrona Sleepwise', texts: ['Driver name', 'Sleepwise Input'] },
    { name: 'Veltrona Parlance', texts: ['Channel numbers', 'Teacher'] },
    { name: 'Veltrona Gatekind', texts: ['Status of service', 'Stopped'] },
    { name: 'Veltrona Hubdesk', texts: ['Is SQL express installed?'] },
    { name: 'Veltrona Hubdesk Agent', texts: ['Is .NET installed?', 'Hubdesk Agent'] },
    {
      name: 'Veltrona Restora Snap-in for Novell ConsoleOne Workstation Agent',
      texts: ['Restora Plugin for ZENworks Agent'],
    },
  ];

  it('every-maker-product.xml: each product link shows its table', async () => {
    await withViewer(browser, 'every-maker-product.xml', async (viewer) => {
      await (await viewer.element(viewer.sidebar, 'IIVeltrona Software')).click();
      await viewer.waitForSection('veltronaSoftware', 'after choosing Veltrona Software');
      const links = await viewer.report.evaluate(() =>
        Array.from(document.querySelectorAll('#veltronaSoftware a[data-report]')).map((a) => a.dataset.report),
      );
      assert.deepEqual(links, products.map((product) => product.name), 'one link per product, in order');

      for (const [index, product] of products.entries()) {
        const when = `after the link to ${product.name}`;
        await (await viewer.element(viewer.sidebar, 'IIVeltrona Software')).click();
        await viewer.waitForSection('veltronaSoftware', `${when}, before`);
        const link = await viewer.report.evaluateHandle(
          (position) => document.querySelectorAll('#veltronaSoftware a[data-report]')[position],
          index,
        );
        await link.asElement().click();
        await viewer.waitForSection(product.name, when);
        await viewer.waitForSelection(product.name, when);
        const table = await viewer.report.evaluate((id) => {
          const top = document.getElementById(id).querySelector('table');
          return {
            caption: top.caption ? top.caption.textContent.trim() : null,
            header: top.rows.length > 0 && top.rows[0].querySelector(':scope > th') !== null,
            rows: top.rows.length,
            text: top.textContent,
          };
        }, product.name);
        assert.equal(table.caption, product.name, `${when}: the table's caption`);
        assert.equal(table.header, !product.noHeader, `${when}: the Item/Value heading`);
        assert.ok(table.rows >= (product.noHeader ? 1 : 2), `${when}: rows below the heading`);
        for (const text of product.texts) {
          assert.ok(table.text.includes(text), `${when}: "${text}" in the table`);
        }
      }
    });
  });
});
