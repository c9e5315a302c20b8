// The object-store upload client that hot-fix code calls.
using System;
using System.Runtime.CompilerServices;

namespace QiNiuTools
{
    public static class QiNiuUpLoad
    {
        // Puts fileBinaryData into the bucket `scope` under the key fileName, with a token signed
        // here and valid for an hour. Returns at once; callBack gets the store's reply, failedAction
        // every failure (the zone query's included).
        public static void UpLoad(string accessKey, string secretKey, string fileName, string scope,
                                  byte[] fileBinaryData, Action<string> callBack, Action failedAction)
        {
            UpLoadReportingCause(accessKey, secretKey, fileName, scope, fileBinaryData, callBack,
                                 failedAction == null ? (Action<string>)null : cause => failedAction());
        }

        // The same, with the cause of a failure handed to failedAction.
        public static void UpLoad(string accessKey, string secretKey, string fileName, string scope,
                                  byte[] fileBinaryData, Action<string> callBack, Action<string> failedAction)
        {
            UpLoadReportingCause(accessKey, secretKey, fileName, scope, fileBinaryData, callBack, failedAction);
        }

        // The file at filePath: small files as one form, large ones in parts that resume at the next
        // call with the same file, key and bucket after the app was killed. progress gets the bytes
        // stored so far and the file's size.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UpLoadFile(string accessKey, string secretKey, string fileName, string scope,
                                             string filePath, Action<string> callBack, Action<long, long> progress,
                                             Action<string> failedAction);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void UpLoadReportingCause(string accessKey, string secretKey, string fileName, string scope,
                                                byte[] fileBinaryData, Action<string> callBack,
                                                Action<string> failedAction);
    }
}
