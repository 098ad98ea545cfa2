// Values come from the scanned machine: none of them may run script, add markup or a link, and
// a report full of them keeps its structure.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { BODY_SECTIONS, FIXTURE_TREES, fixtureTree } from './expectations.mjs';
import { Viewer, exportReport, launchBrowser, removeTemporaryFolders, withViewer } from './viewer.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  removeTemporaryFolders();
});

// In-page: markup no stylesheet writes (elements, pictures, handlers), and links to anywhere
// but the report itself or an http:// address.
function unexpectedMarkup() {
  const handlers = new Set([
    'return leafClicked(this)',
    'return branchClicked(this)',
    'return iconClicked(this)',
    'return reportLinkClicked(this)',
  ]);
  const pictures = new Set(['doc.gif', 'open.gif', 'closed.gif']);
  const forbidden = new Set([
    'script', 'style', 'iframe', 'frame', 'object', 'embed', 'svg', 'math', 'link', 'meta', 'base',
    'form', 'input', 'button', 'textarea', 'video', 'audio', 'source',
  ]);
  const problems = [];
  for (const element of document.body.querySelectorAll('*')) {
    const tag = element.localName;
    if (forbidden.has(tag)) {
      problems.push(`<${tag}>`);
    }
    if (tag === 'img') {
      const url = new URL(element.src);
      if (url.protocol !== 'file:' || !pictures.has(url.pathname.split('/').pop())) {
        problems.push(`<img src="${element.getAttribute('src')}">`);
      }
    }
    for (const attribute of element.attributes) {
      const handler = /^on/i.test(attribute.name);
      if (handler && !(attribute.name === 'onclick' && handlers.has(attribute.value))) {
        problems.push(`<${tag} ${attribute.name}="${attribute.value}">`);
      }
    }
    if (tag === 'a') {
      const href = element.getAttribute('href');
      const internal = href === '#top' || href === 'Contents.htm#top';
      if (!internal && !(href || '').startsWith('http://')) {
        problems.push(`<a href="${href}">`);
      }
      if (href?.startsWith('http://') && !/^A\d+$/.test(element.closest('.report')?.id || '')) {
        problems.push(`http link outside the applications: ${href}`);
      }
    }
  }
  return problems;
}

describe('markup of every report', () => {
  const fixtures = FIXTURE_TREES.map((tree) => tree.fixture).concat(['for-support-false.xml', 'german-booleans.xml']);
  for (const fixture of fixtures) {
    it(`${fixture}: only the elements, handlers, pictures and links the pages define`, async () => {
      await withViewer(browser, fixture, async (viewer) => {
        for (const frame of [viewer.sidebar, viewer.report]) {
          assert.deepEqual(await frame.evaluate(unexpectedMarkup), [], `in ${frame.name()}`);
        }
      });
    });
  }
});

describe('hostile.xml', () => {
  const pwned = () => ({ pwned: typeof window.pwned !== 'undefined', title: document.title });

  async function frameStates(viewer) {
    const states = {};
    for (const frame of viewer.page.frames()) {
      states[frame.name() || frame.url().split('/').pop()] = await frame.evaluate(pwned);
    }
    return states;
  }

  it('runs no script while every entry, section and registry link is used', async () => {
    const reference = await Viewer.open(browser, exportReport('full.xml'));
    const cleanStates = await frameStates(reference);
    await reference.close();

    const viewer = await Viewer.open(browser, exportReport('hostile.xml'));
    try {
      for (const entry of await viewer.treeEntries()) {
        if (entry.inBranch) {
          await viewer.openBranch(entry.inBranch);
        }
        await (await viewer.element(viewer.sidebar, entry.id)).click();
        for (const link of await viewer.report.$$('a[href^="http"]')) {
          if (await link.isVisible()) {
            // The section the click asked for may still be taking the place of the one shown,
            // hiding the link meanwhile; a link still shown must take the pointer.
            try {
              await link.hover({ timeout: 2000 });
            } catch (error) {
              if (await link.isVisible()) {
                throw error;
              }
            }
          }
        }
      }
      for (const link of await viewer.report.$$('a[data-report]')) {
        await link.evaluate((a) => a.click());
      }
      // Messages still on their way from the body links arrive before this one.
      await viewer.report.evaluate(() => parent.SIDEBAR.postMessage({ quorvane: 'selectElement', id: 'Machine' }, '*'));
      await viewer.waitForSelection('Machine', 'after the body links');
      assert.deepEqual(viewer.dialogs, [], 'dialogs opened');
      assert.deepEqual(await frameStates(viewer), cleanStates, 'pwned globals and titles per frame');
      // A script that reached for another frame fails there, as a script error.
      viewer.assertNoErrors();
      for (const frame of [viewer.sidebar, viewer.report]) {
        assert.deepEqual(await frame.evaluate(unexpectedMarkup), [], `in ${frame.name()}`);
      }
    } finally {
      await viewer.close();
    }
  });

  it('keeps its structure: one leaf and one section per product, process and application', async () => {
    const tree = fixtureTree('hostile.xml');
    await withViewer(browser, 'hostile.xml', async (viewer) => {
      const counts = [
        { branch: 'Veltrona Software', count: tree.products.length },
        { branch: 'Processes', count: tree.processes.length },
        { branch: 'Applications', count: tree.applications.length },
      ];
      const itemSections = [];
      for (const { branch, count } of counts) {
        const leaves = await viewer.branchLeaves(branch);
        assert.equal(leaves?.length, count, `${branch} leaves`);
        const sections = await viewer.report.evaluate(
          (ids) => ids.map((id) => Array.from(document.querySelectorAll('.report')).filter((s) => s.id === id).length),
          leaves.map((leaf) => leaf.report),
        );
        assert.deepEqual(sections, leaves.map(() => 1), `${branch}: one section per leaf`);
        itemSections.push(...leaves.map((leaf) => leaf.report));
      }
      const stray = await viewer.report.evaluate(
        (known) => Array.from(document.querySelectorAll('.report')).map((s) => s.id).filter((id) => !known.includes(id)),
        BODY_SECTIONS.concat(itemSections),
      );
      assert.deepEqual(stray, [], 'sections besides the fixed ones and one per item');
    });
  });

  it('shows the values as text and links only from http:// on', async () => {
    await withViewer(browser, 'hostile.xml', async (viewer) => {
      const summary = await viewer.sectionText('summary');
      for (const value of [
        '"><img src=x onerror=top.pwned=1>',
        "O'Brien \\' ');top.pwned=1;//",
        '</script><script>top.pwned=1</script>',
        'WS-0666"><script>window.parent.pwned=1</script>',
      ]) {
        assert.ok(summary.includes(value), `summary shows ${value}`);
      }
      // The html output may percent-encode a link's quotes and spaces.
      const hrefs = await viewer.report.evaluate(() =>
        Array.from(document.querySelectorAll('a[href^="http"]'))
          .map((a) => decodeURI(a.getAttribute('href')))
          .sort(),
      );
      assert.deepEqual(hrefs, ['http://evil.example/', 'http://x" onmouseover="top.pwned=1', 'http://y</a>']);
    });
  });
});
