// The store vendor's own client against our test store: its zone query, a form upload and a
// resumable upload (v2 in parts, or v1 in blocks), as an app built on it would make them.
// Arguments: one JSON object {ucHost, ak, sk, bucket, formKey, formFile, resumeKey, resumeFile,
// partSize, resumeVersion ("v2" unless given)}. The test
// store's certificate comes in through NODE_EXTRA_CA_CERTS. Prints one JSON object of results.
'use strict';
const qiniu = require('qiniu');

// Its deprecation notices are about its older calls, not about what this peer checks.
process.noDeprecation = true;

const args = JSON.parse(process.argv[2]);
qiniu.conf.QUERY_REGION_HOST = args.ucHost;
const mac = new qiniu.auth.digest.Mac(args.ak, args.sk);
const token = key => new qiniu.rs.PutPolicy({ scope: args.bucket + ':' + key, expires: 3600 }).uploadToken(mac);
const config = () => new qiniu.conf.Config({ useHttpsDomain: true });
const settle = promise => promise.then(
  ({ data, resp }) => ({ status: resp.statusCode, body: data }),
  err => ({ error: String(err && err.message || err) }));

async function main () {
  const results = {};
  results.zone = await new Promise(resolve => qiniu.zone.getZoneInfo(args.ak, args.bucket, (err, zone, ttl) =>
    resolve(err ? { error: String(err.message) } : { srcUpHosts: zone.srcUpHosts, cdnUpHosts: zone.cdnUpHosts, ttl })));
  if (args.formKey) {
    const extra = new qiniu.form_up.PutExtra();
    extra.checkCrc = 1;
    results.form = await settle(new qiniu.form_up.FormUploader(config())
      .putFile(token(args.formKey), args.formKey, args.formFile, extra));
  }
  if (args.resumeKey) {
    const extra = new qiniu.resume_up.PutExtra();
    extra.version = args.resumeVersion || 'v2';
    if (extra.version === 'v2') extra.partSize = args.partSize;
    const started = Date.now();
    results.resume = await settle(new qiniu.resume_up.ResumeUploader(config())
      .putFile(token(args.resumeKey), args.resumeKey, args.resumeFile, extra));
    results.resume.milliseconds = Date.now() - started;
  }
  process.stdout.write(JSON.stringify(results));
}
main().catch(e => {
  process.stderr.write(String(e && e.stack || e));
  process.exit(1);
});
