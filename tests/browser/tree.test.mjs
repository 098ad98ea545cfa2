// The navigation tree: its entries per report, the sections they show, selection colours,
// opening and closing branches, and which messages between the frames count.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { BODY_SECTIONS, BRANCHES, FIXTURE_TREES, expectedSection } from './expectations.mjs';
import { launchBrowser, removeTemporaryFolders, withViewer } from './viewer.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  removeTemporaryFolders();
});

// Leaves stand in sorted order, so the k-th leaf has position k: "A" + k for applications,
// name + k for processes. Where the engine's own order of odd characters decides, the labels
// are compared as a set.
function checkNumberedIds(leaves, labels, idOf, sorted, what) {
  const shown = leaves.map((leaf) => leaf.label);
  if (sorted) {
    assert.deepEqual(shown, labels, `${what}: labels in order`);
  } else {
    assert.deepEqual([...shown].sort(), [...labels].sort(), `${what}: labels`);
  }
  assert.deepEqual(
    leaves.map((leaf) => leaf.id),
    leaves.map((leaf, i) => idOf(leaf.label, i + 1)),
    `${what}: ids`,
  );
}

describe('tree entries of each report', () => {
  for (const tree of FIXTURE_TREES) {
    it(`${tree.fixture}: branches, leaves, ids and the sections they name`, async () => {
      await withViewer(browser, tree.fixture, async (viewer) => {
        const topLevel = (await viewer.treeEntries()).filter((entry) => entry.inBranch === null);
        const expectedTop = ['Summary'];
        if (tree.products) {
          expectedTop.push('IIVeltrona Software');
        }
        expectedTop.push('Machine', 'Operating System', 'IIHardware');
        const processBranch = await viewer.branchLeaves('Processes');
        if (processBranch !== null || tree.processes.length > 0) {
          expectedTop.push('IIProcesses');
        }
        expectedTop.push('IIApplications');
        assert.deepEqual(
          topLevel.map((entry) => entry.id),
          expectedTop,
          'entries outside the branches, in order',
        );

        const hardware = await viewer.branchLeaves('Hardware');
        assert.deepEqual(hardware?.map((leaf) => leaf.id), tree.hardware, 'Hardware leaves');

        const products = await viewer.branchLeaves('Veltrona Software');
        if (tree.products === null) {
          assert.equal(products, null, 'no maker branch');
        } else {
          assert.deepEqual(products?.map((leaf) => leaf.label), tree.products, 'product labels');
          assert.deepEqual(products.map((leaf) => leaf.id), tree.products, 'product ids');
        }

        checkNumberedIds(
          processBranch ?? [],
          tree.processes,
          (label, position) => label + position,
          tree.sorted,
          'processes',
        );
        const applications = await viewer.branchLeaves('Applications');
        assert.ok(applications, 'the Applications branch');
        checkNumberedIds(
          applications,
          tree.applications,
          (label, position) => 'A' + position,
          tree.sorted,
          'applications',
        );

        // Every entry names the section the body gives it, and that section exists once.
        const entries = await viewer.treeEntries();
        const sectionCounts = await viewer.report.evaluate(() => {
          const counts = {};
          for (const section of document.querySelectorAll('.report')) {
            counts[section.id] = (counts[section.id] || 0) + 1;
          }
          return counts;
        });
        for (const entry of entries) {
          assert.equal(entry.report, expectedSection(entry), `data-report of entry ${entry.id}`);
          assert.equal(sectionCounts[entry.report], 1, `body sections with id ${entry.report}`);
          assert.ok(entry.title, `tooltip of entry ${entry.id}`);
        }
      });
    });
  }
});

describe('clicking tree entries', () => {
  for (const fixture of ['full.xml', 'no-wmi.xml', 'hostile.xml']) {
    it(`${fixture}: each leaf shows its section alone and is the one entry selected`, async () => {
      await withViewer(browser, fixture, async (viewer) => {
        const leaves = (await viewer.treeEntries()).filter((entry) => !entry.branch);
        let previous = 'Summary';
        for (const leaf of leaves) {
          if (leaf.inBranch) {
            await viewer.openBranch(leaf.inBranch);
          }
          await (await viewer.element(viewer.sidebar, leaf.id)).click();
          await viewer.waitForSection(expectedSection(leaf), `after clicking ${leaf.id}`);
          await viewer.waitForSelection(leaf.id, `after clicking ${leaf.id}`);
          if (previous !== leaf.id) {
            const colours = await viewer.entryColours(previous);
            assert.equal(colours.color, 'rgb(0, 0, 0)', `${previous} after ${leaf.id}: text`);
            assert.ok(
              ['rgb(255, 255, 255)', 'rgba(0, 0, 0, 0)'].includes(colours.background),
              `${previous} after ${leaf.id}: ground ${colours.background}`,
            );
          }
          previous = leaf.id;
        }
      });
    });
  }
});

describe('report body at first', () => {
  it('full.xml: every section exists, only the summary shows, Summary is selected', async () => {
    await withViewer(browser, 'full.xml', async (viewer) => {
      const present = await viewer.report.evaluate(
        (ids) => ids.filter((id) => document.getElementById(id)?.classList.contains('report')),
        BODY_SECTIONS,
      );
      assert.deepEqual(present, BODY_SECTIONS, 'sections with class report');
      assert.deepEqual(await viewer.visibleSections(), ['summary']);
      assert.deepEqual(await viewer.selectedEntries(), ['Summary']);
      for (const { branch } of BRANCHES) {
        assert.deepEqual(
          await viewer.branchState(branch),
          { shown: false, icon: 'closed.gif' },
          `${branch} at first`,
        );
      }
    });
  });
});

describe('branches', () => {
  for (const { branch, section } of BRANCHES) {
    it(`${branch}: the icon toggles it alone, the label toggles, selects and shows ${section}`, async () => {
      await withViewer(browser, 'full.xml', async (viewer) => {
        const icon = await viewer.element(viewer.sidebar, 'I' + branch);
        const label = await viewer.element(viewer.sidebar, 'II' + branch);
        const steps = [
          { click: icon, state: { shown: true, icon: 'open.gif' }, selected: 'Summary', section: 'summary' },
          { click: icon, state: { shown: false, icon: 'closed.gif' }, selected: 'Summary', section: 'summary' },
          { click: label, state: { shown: true, icon: 'open.gif' }, selected: 'II' + branch, section },
          { click: label, state: { shown: false, icon: 'closed.gif' }, selected: 'II' + branch, section },
        ];
        for (const [i, step] of steps.entries()) {
          await step.click.click();
          const when = `${branch}, click ${i + 1}`;
          assert.deepEqual(await viewer.branchState(branch), step.state, when);
          await viewer.waitForSection(step.section, when);
          await viewer.waitForSelection(step.selected, when);
        }
      });
    });
  }
});

// Records, in the frame, every change of the watched elements' style or src.
function watchElements(ids) {
  window.watchedChanges = [];
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      if (ids.includes(record.target.id)) {
        window.watchedChanges.push(`${record.target.id} ${record.attributeName}`);
      }
    }
  });
  observer.observe(document.body, { attributes: true, subtree: true, attributeFilter: ['style', 'src', 'class'] });
}

describe('messages between the frames', () => {
  // Each bad message is sent first; the good one after it proves the bad one was handled.
  const toReport = [
    { from: 'REPORT itself', message: { quorvane: 'showReport', id: 'process' } },
    { from: 'the frameset page', message: { quorvane: 'showReport', id: 'process' } },
    { from: 'SIDEBAR', message: { quorvane: 'reportLinkClicked', id: 'process' } },
    { from: 'SIDEBAR', message: { quorvane: 'selectElement', id: 'process' } },
    { from: 'SIDEBAR', message: { quorvane: 'showReport', id: ['process'] } },
    { from: 'SIDEBAR', message: { quorvane: 'showReport' } },
  ];
  const toSidebar = [
    { from: 'SIDEBAR itself', message: { quorvane: 'expand', id: 'Hardware' } },
    { from: 'the frameset page', message: { quorvane: 'expand', id: 'Hardware' } },
    { from: 'REPORT', message: { quorvane: 'showBranch', id: 'Hardware' } },
    { from: 'REPORT', message: { quorvane: 'swapFolder', id: 'IHardware' } },
    { from: 'REPORT', message: { quorvane: 'expand', id: ['Hardware'] } },
  ];

  // The frame that posts, and how it reaches the target: itself, a child frame, or a sibling.
  function sender(viewer, from) {
    if (from.startsWith('the frameset')) {
      return { frame: viewer.parentOfFrames, route: 'child' };
    }
    const frame = from.startsWith('REPORT') ? viewer.report : viewer.sidebar;
    return { frame, route: from.endsWith('itself') ? 'self' : 'sibling' };
  }

  function post({ frame, route }, target, message) {
    return frame.evaluate(
      ({ how, targetName, data }) => {
        const routes = { self: () => window, child: () => window[targetName], sibling: () => parent[targetName] };
        routes[how]().postMessage(data, '*');
      },
      { how: route, targetName: target, data: message },
    );
  }

  const fromSidebar = (viewer) => ({ frame: viewer.sidebar, route: 'sibling' });
  const fromReport = (viewer) => ({ frame: viewer.report, route: 'sibling' });

  for (const { from, message } of toReport) {
    it(`REPORT ignores ${JSON.stringify(message)} from ${from}`, async () => {
      await withViewer(browser, 'full.xml', async (viewer) => {
        await viewer.report.evaluate(watchElements, ['process']);
        await post(sender(viewer, from), 'REPORT', message);
        await post(fromSidebar(viewer), 'REPORT', { quorvane: 'showReport', id: 'computerSystem' });
        await viewer.waitForSection('computerSystem', 'after the good message');
        assert.deepEqual(await viewer.report.evaluate(() => window.watchedChanges), []);
      });
    });
  }

  for (const { from, message } of toSidebar) {
    it(`SIDEBAR ignores ${JSON.stringify(message)} from ${from}`, async () => {
      await withViewer(browser, 'full.xml', async (viewer) => {
        await viewer.sidebar.evaluate(watchElements, ['Hardware', 'IHardware']);
        await post(sender(viewer, from), 'SIDEBAR', message);
        await post(fromReport(viewer), 'SIDEBAR', { quorvane: 'selectElement', id: 'Machine' });
        await viewer.waitForSelection('Machine', 'after the good message');
        assert.deepEqual(await viewer.sidebar.evaluate(() => window.watchedChanges), []);
        assert.deepEqual(await viewer.branchState('Hardware'), { shown: false, icon: 'closed.gif' });
      });
    });
  }

  it('SIDEBAR expands a branch when REPORT asks, and only once', async () => {
    await withViewer(browser, 'full.xml', async (viewer) => {
      for (const round of [1, 2]) {
        await post(fromReport(viewer), 'SIDEBAR', { quorvane: 'expand', id: 'Hardware' });
        await post(fromReport(viewer), 'SIDEBAR', { quorvane: 'selectElement', id: round === 1 ? 'Machine' : 'CPU' });
        await viewer.waitForSelection(round === 1 ? 'Machine' : 'CPU', `expand, round ${round}`);
        assert.deepEqual(
          await viewer.branchState('Hardware'),
          { shown: true, icon: 'open.gif' },
          `expand, round ${round}`,
        );
      }
    });
  });
});
