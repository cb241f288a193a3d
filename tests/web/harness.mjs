// What every browser test shares: Debian's chromium, headless with WebGL 2 through SwiftShader,
// a fresh profile, no network of its own; and the site served on a free loopback port.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { startServer } from '../../web/serve.mjs';

export const site = process.env.ZORVEX_WEB_SITE;

export function requireSite() {
  if (!site || !fs.existsSync(path.join(site, 'index.html')) || !fs.existsSync(path.join(site, 'zorvex.wasm')))
    throw new Error(`no web site in ${site || '(ZORVEX_WEB_SITE unset)'}: run make web first`);
}

// Starts the server and the browser; returns them with a close() that ends both and removes the profile.
export async function startBrowser() {
  requireSite();
  const server = await startServer(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvex-chromium-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      userDataDir: profile,
      args: [
        '--headless=new', '--no-sandbox', '--enable-unsafe-swiftshader',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--no-first-run', '--disable-quic', '--disable-dev-shm-usage',
      ],
    });
  } catch (err) {
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    throw err;
  }
  const origin = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser,
    origin,
    async close() {
      await browser.close().catch(() => {});
      server.closeAllConnections?.();
      await new Promise((resolve) => server.close(resolve));
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new page whose console errors, page errors and failed requests are collected in `problems`.
export async function openPage(browser, { width = 960, height = 540 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const problems = [];
  page.on('console', (msg) => {
    if (msg.type() === 'error') problems.push(`console: ${msg.text()}`);
  });
  page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
  page.on('requestfailed', (req) => problems.push(`request failed: ${req.url()} ${req.failure()?.errorText}`));
  page.on('response', (res) => {
    if (res.status() >= 400) problems.push(`HTTP ${res.status()}: ${res.url()}`);
  });
  return { page, problems };
}

// Waits until document.title is "zorvex: done" or "zorvex: error: ..."; returns the title.
export async function waitForCaptureEnd(page, timeoutMs) {
  await page.waitForFunction(() => document.title.startsWith('zorvex: done') || document.title.startsWith('zorvex: error'),
    { timeout: timeoutMs, polling: 500 });
  return page.title();
}
