// Tokens and signatures as the store vendor's own client makes them, for the cases in the JSON
// file named by the first argument: {"upload":[{ak,sk,scope,deadline}], "download":[{ak,sk,domain,key,deadline}],
// "manage":[{ak,sk,url,body}]}. Prints the same lists with "token" (and "url" for downloads)
// filled in, or "error" where the client refused the case.
'use strict';
const qiniu = require('qiniu');
const MockDate = require('mockdate');

const cases = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
const attempt = (c, make) => {
  try {
    return Object.assign({}, c, make());
  } catch (e) {
    return Object.assign({}, c, { error: String(e.message) });
  }
};
const out = {
  upload: (cases.upload || []).map(c => attempt(c, () => {
    // The client signs "now + expires": pin now so the deadline is the case's.
    MockDate.set((c.deadline - 3600) * 1000);
    try {
      const policy = new qiniu.rs.PutPolicy({ scope: c.scope, expires: 3600 });
      return { token: policy.uploadToken(new qiniu.auth.digest.Mac(c.ak, c.sk)) };
    } finally {
      MockDate.reset();
    }
  })),
  download: (cases.download || []).map(c => attempt(c, () => {
    const manager = new qiniu.rs.BucketManager(new qiniu.auth.digest.Mac(c.ak, c.sk), new qiniu.conf.Config());
    const url = manager.privateDownloadUrl(c.domain, c.key, c.deadline);
    const at = url.lastIndexOf('&token=');
    return { signed: url.slice(0, at), token: url.slice(at + 7) };
  })),
  manage: (cases.manage || []).map(c => attempt(c, () => ({
    token: qiniu.util.generateAccessToken(new qiniu.auth.digest.Mac(c.ak, c.sk), c.url, c.body || undefined)
  })))
};
process.stdout.write(JSON.stringify(out));
